// SPDX-License-Identifier: GPL-3.0-or-later
// The back-test window through the register's "回測": a small list and
// register whose every figure is worked out here again by a plain loop over
// DrawChecker, and a long run that is cancelled.
#include "AmountFormat.h"
#include "BackTestModel.h"
#include "BackTestTopModel.h"
#include "BetTable.h"
#include "DrawCheck.h"
#include "DrawFixtures.h"
#include "RecordBuilders.h"
#include "TAnalysisForm.h"
#include "TBackTestForm.h"
#include "TestSupport.h"
#include "TextEntry.h"
#include "orvelCursor.h"
#include "orvelDatabase.h"

#include <SQLiteCpp/Database.h>

#include <QAbstractItemModelTester>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QValueAxis>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>

namespace {

// Lets the window's worker finish (or the timeout pass), answering events.
bool waitForRun(TBackTestForm& form, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (form.computing() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return !form.computing();
}

template <class Predicate>
bool waitFor(Predicate done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// Three bets and four draws: draw 24001 is won at 6 and 3; draw 24002 is
// hit at 4.5 whose dividend is unknown; draw 24003 at 3.5 (320.5), its
// unknown 6 hit by nobody; draw 24004 wins nothing and knows no dividend.
const std::vector<MarkRecord> kBets {
    { 1, 2, 3, 4, 5, 6 },
    { 1, 2, 3, 10, 11, 12 },
    { 5, 6, 7, 8, 9, 10 },
};

std::vector<Award> fixtureDraws()
{
    std::vector<Award> d {
        withDividendUnits(draw(24001, 1, 2, 3, 4, 5, 6, 7),
                          { 8'000'000, 500'000, 40'000, 9'600, 640, 320, 40 }),
        withDividendUnits(draw(24002, 1, 2, 3, 10, 20, 30, 11),
                          { 8'000'000, 500'000, 40'000, {}, 640, 320, 40 }),
        // A published dividend with a half: the money below carries it exactly.
        withDividends(
            draw(24003, 7, 8, 9, 40, 41, 42, 5),
            { std::nullopt, 500'000_units, 40'000_units, 9'600_units, 640_units, 32'050_cents, 40_units }),
        withDividends(draw(24004, 44, 45, 46, 47, 48, 49, 50), {}),
    };
    d[0].drawDate = QDateTime(QDate(2024, 1, 2), QTime(21, 30)).toSecsSinceEpoch();
    return d;
}

// What each row and the summary must say, worked out without the program's
// back-test: each bet against each draw through DrawChecker.
struct ExpectedRow {
    QStringList counts;
    QString winnings, net, running;
};
struct Expected {
    std::vector<ExpectedRow> rows;
    QString summary;
};

Expected bruteForce(const std::vector<MarkRecord>& bets, const std::vector<Award>& draws, std::int64_t price)
{
    // In cents; the stake is given in whole units.
    Expected e;
    const std::int64_t stake = price * 100 * static_cast<std::int64_t>(bets.size());
    std::int64_t running = 0, staked = 0, won = 0;
    int unknown = 0;
    for (const Award& a : draws) {
        const DrawChecker checker(Draw { { a.m1, a.m2, a.m3, a.m4, a.m5, a.m6 }, a.special });
        const Dividend g[7] = { a.g6, a.g55, a.g5, a.g45, a.g4, a.g35, a.g3 };
        int counts[7] = {};
        std::int64_t winnings = 0;
        bool known = true;
        for (const MarkRecord& b : bets) {
            const PrizeClass c = checker.check(b).prizeClass();
            if (c == PrizeClass::None)
                continue;
            const auto k = static_cast<std::size_t>(c);
            ++counts[k];
            if (g[k])
                winnings += g[k]->count();
            else
                known = false;
        }
        ExpectedRow row;
        for (int c : counts)
            row.counts << QString::number(c);
        if (known) {
            running += winnings - stake;
            staked += stake;
            won += winnings;
            row.winnings = FormatCents(winnings);
            row.net = FormatCents(winnings - stake);
        } else {
            ++unknown;
            row.winnings = row.net = QStringLiteral("未知");
        }
        row.running = FormatCents(running);
        e.rows.push_back(row);
    }
    e.summary = QStringLiteral("共 %1 期, 每期 %2 注. 投注: %3  派彩: %4  淨額: %5")
                    .arg(draws.size())
                    .arg(bets.size())
                    .arg(FormatCents(staked), FormatCents(won), FormatCents(won - staked));
    if (unknown > 0)
        e.summary += QStringLiteral("  (%1 期派彩未知, 未計入)").arg(unknown);
    return e;
}

void expectShown(TBackTestForm& form, const std::vector<Award>& draws, const Expected& e)
{
    BackTestModel* m = form.model();
    ASSERT_EQ(m->rowCount(), static_cast<int>(e.rows.size()));
    for (int r = 0; r < m->rowCount(); ++r) {
        const auto cell = [&](int c) { return m->index(r, c).data().toString(); };
        const ExpectedRow& x = e.rows[static_cast<std::size_t>(r)];
        EXPECT_EQ(cell(BackTestModel::NoColumn), QString::number(draws[static_cast<std::size_t>(r)].no));
        QStringList counts;
        for (int c = BackTestModel::FirstClassColumn; c <= BackTestModel::LastClassColumn; ++c)
            counts << cell(c);
        EXPECT_EQ(counts, x.counts) << "row " << r;
        EXPECT_EQ(cell(BackTestModel::WinningsColumn), x.winnings) << "row " << r;
        EXPECT_EQ(cell(BackTestModel::NetColumn), x.net) << "row " << r;
        EXPECT_EQ(cell(BackTestModel::RunningColumn), x.running) << "row " << r;
    }
    EXPECT_EQ(child<QLabel>(&form, "summaryLabel")->text(), e.summary);
}

class BackTestWindow : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.open("Pelorin"));
        BetTable(db).append(kBets);
        AwardTable(db).append(fixtureDraws());
        Config c;
        c.no = 24005;
        insert(db, c);
        db.commit();
    }

    orvelDatabase db;
};

TEST_F(BackTestWindow, RegisterButtonOpensItComputedOverEveryDrawAtTheStoredStake)
{
    const std::vector<Award> draws = fixtureDraws();
    const Expected e = bruteForce(kBets, draws, Config::kDefaultUnitPrice);
    // Worked out by hand as well, so the plain loop above cannot share a
    // fault with the program unseen.
    ASSERT_EQ(e.summary,
              QStringLiteral("共 4 期, 每期 3 注. 投注: 90  派彩: 8,000,360.5  淨額: 8,000,270.5  "
                             "(1 期派彩未知, 未計入)"));
    TAnalysisForm registerForm(db, nullptr);
    bool seenForm = false;
    auto seen = answerNextModal([&](QWidget* dialog) {
        auto* form = qobject_cast<TBackTestForm*>(dialog);
        ASSERT_NE(form, nullptr);
        seenForm = true;
        EXPECT_EQ(form->windowTitle(), "回測");
        ASSERT_TRUE(waitForRun(*form));
        QAbstractItemModelTester rowsTester(form->model(),
                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        QAbstractItemModelTester topTester(form->topModel(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
        expectShown(*form, draws, e);
        EXPECT_EQ(form->model()->index(0, BackTestModel::DateColumn).data().toString(),
                  QLocale().toString(QDate(2024, 1, 2), QLocale::ShortFormat));
        EXPECT_EQ(form->model()->index(1, BackTestModel::DateColumn).data().toString(), "");

        // The chart follows the running net: 8,000,010 after the first
        // draw, unchanged over the unknown one.
        const QList<QPointF> points = form->runningSeries()->points();
        ASSERT_EQ(points.size(), 4);
        EXPECT_EQ(points[0].y(), 8'000'010.0);
        EXPECT_EQ(points[1].y(), 8'000'010.0);
        EXPECT_EQ(points[3].y(), 8'000'270.5);

        // Best bets over the draws the summary counts, so they add up to its
        // 8,000,360.5: the 6 (8,000,000), then bet 3 (320.5), then bet 2 with
        // its 3 of the first draw (40). Draw 24002, out of the summary for
        // bet 2's 4.5 of unknown dividend, counts for no bet: neither bet
        // 2's 4.5 nor bet 1's 3 in it, and the list says so.
        const auto top = [&](int r, int c) { return form->topModel()->index(r, c).data().toString(); };
        ASSERT_EQ(form->topModel()->rowCount(), 3);
        EXPECT_EQ(top(0, BackTestTopModel::LabelColumn), "第 1 注");
        EXPECT_EQ(top(0, BackTestTopModel::NumbersColumn), "1, 2, 3, 4, 5, 6");
        EXPECT_EQ(top(0, BackTestTopModel::WonColumn), "8,000,000");
        EXPECT_EQ(top(0, BackTestTopModel::BestColumn), "6個字");
        EXPECT_EQ(top(1, BackTestTopModel::LabelColumn), "第 3 注");
        EXPECT_EQ(top(1, BackTestTopModel::WonColumn), "320.5");
        EXPECT_EQ(top(2, BackTestTopModel::LabelColumn), "第 2 注");
        EXPECT_EQ(top(2, BackTestTopModel::WonColumn), "40");
        EXPECT_EQ(top(2, BackTestTopModel::BestColumn), "3個字");
        auto* note = child<QLabel>(form, "topBetsNote");
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), "未計入派彩未知的 1 期");
        child<QPushButton>(form, "exitButton")->click();
    });
    QTest::mouseClick(child<QPushButton>(&registerForm, "backTestButton"), Qt::LeftButton);
    EXPECT_TRUE(*seen);
    EXPECT_TRUE(seenForm);
}

// Opening the back-test reads every bet, seconds on a long list. Another
// connection holds the file locked, so the read cannot end until the test
// lets it: the register must still run its events meanwhile, show its
// progress after half a second, and take the cancel.
TEST_F(BackTestWindow, OpeningReadsTheBetsWhileTheRegisterKeepsAnswering)
{
    for (const bool cancel : { false, true }) {
        SCOPED_TRACE(cancel ? "cancelled" : "read to the end");
        TAnalysisForm registerForm(db, nullptr);
        SQLite::Database blocker("Pelorin.mem", SQLite::OPEN_READWRITE);
        blocker.exec("BEGIN EXCLUSIVE");
        bool locked = true;
        QString shownSummary;
        ShownWindows shown;
        const auto backTestForm = [&](QWidget* w) {
            auto* form = qobject_cast<TBackTestForm*>(w);
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(waitForRun(*form));
            shownSummary = child<QLabel>(form, "summaryLabel")->text();
            child<QPushButton>(form, "exitButton")->click();
        };
        answerNextModal([&](QWidget* w) {
            // Reached only if events ran while the read was held up.
            EXPECT_EQ(w->objectName().toStdString(), "backTestReadProgress") << "while the file was locked";
            if (cancel || w->objectName() != "backTestReadProgress")
                QTest::mouseClick(w->findChild<QPushButton*>(), Qt::LeftButton);
            else
                answerNextModal(backTestForm);
            blocker.exec("ROLLBACK");
            locked = false;
        });
        QTest::mouseClick(child<QPushButton>(&registerForm, "backTestButton"), Qt::LeftButton);
        if (locked)
            blocker.exec("ROLLBACK");
        EXPECT_FALSE(locked) << shown.describe();
        if (cancel) {
            EXPECT_EQ(shown.classes(), std::vector<std::string> { "QProgressDialog" }) << shown.describe();
        } else {
            EXPECT_EQ(shown.classes(), (std::vector<std::string> { "QProgressDialog", "TBackTestForm" }))
                << shown.describe();
            EXPECT_TRUE(shownSummary.startsWith("共 4 期, 每期 3 注.")) << shownSummary.toStdString();
        }
        // Nothing of the step is left behind.
        EXPECT_TRUE(registerForm.findChildren<QProgressDialog*>().isEmpty());
    }
}

TEST_F(BackTestWindow, ChoiceOfDrawsAndStakeRecomputeAndTheStakeIsStored)
{
    const std::vector<Award> draws = fixtureDraws();
    TBackTestForm form(db, nullptr, kBets, draws);
    // Watched through every reset that the changes below make.
    QAbstractItemModelTester rowsTester(form.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester topTester(form.topModel(),
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.show();
    ASSERT_TRUE(waitForRun(form));
    auto* choice = child<QComboBox>(&form, "drawChoice");
    auto* last = child<QSpinBox>(&form, "lastCount");
    auto* from = child<QSpinBox>(&form, "fromNo");
    auto* to = child<QSpinBox>(&form, "toNo");
    auto* price = child<QSpinBox>(&form, "unitPrice");
    EXPECT_EQ(price->value(), Config::kDefaultUnitPrice);
    EXPECT_FALSE(last->isEnabled());

    price->setValue(25);
    ASSERT_TRUE(waitForRun(form));
    expectShown(form, draws, bruteForce(kBets, draws, 25));
    EXPECT_EQ(storedConfig().unitPrice, 25);
    EXPECT_EQ(storedConfig().no, 24005) << "the rest of the settings kept";

    choice->setCurrentIndex(TBackTestForm::LastDraws);
    last->setValue(2);
    ASSERT_TRUE(waitForRun(form));
    const std::vector<Award> lastTwo(draws.end() - 2, draws.end());
    expectShown(form, lastTwo, bruteForce(kBets, lastTwo, 25));
    EXPECT_FALSE(child<QLabel>(&form, "topBetsNote")->isVisible()) << "no draw left out";

    choice->setCurrentIndex(TBackTestForm::DrawRangeChoice);
    from->setValue(24002);
    to->setValue(24003);
    ASSERT_TRUE(waitForRun(form));
    const std::vector<Award> middle(draws.begin() + 1, draws.begin() + 3);
    expectShown(form, middle, bruteForce(kBets, middle, 25));

    // A range turned round is refused in words, with the focus on the box
    // just changed; nothing else changes and the next good range computes.
    to->setValue(24001);
    ASSERT_TRUE(waitForRun(form));
    EXPECT_EQ(child<QLabel>(&form, "summaryLabel")->text(), "起始期數 24002 大於結束期數 24001, 請更正.");
    EXPECT_EQ(form.model()->rowCount(), 0);
    EXPECT_EQ(form.focusWidget(), to);
    EXPECT_EQ(to->value(), 24001);
    from->setValue(24001);
    ASSERT_TRUE(waitForRun(form));
    expectShown(form, { draws.front() }, bruteForce(kBets, { draws.front() }, 25));

    // The chart saves as a PNG of the statistics chart's size.
    const QString png = QString::fromStdString((folder() / "net.png").string());
    ASSERT_TRUE(form.saveChartPng(png));
    EXPECT_EQ(QImage(png).size(), TBackTestForm::kPngSize);
}

// The words under the boxes at the top, empty while there are none; as a
// standard string, so that a failure prints them.
std::string shownNumberNote(const TBackTestForm& form)
{
    const auto* note = form.findChild<QLabel*>(QStringLiteral("numberNote"));
    return note && !note->isHidden() ? note->text().toStdString() : std::string();
}

std::string summaryOf(TBackTestForm& form)
{
    return child<QLabel>(&form, "summaryLabel")->text().toStdString();
}

// Editing ends by Enter or by the focus going to another control.
void endEditing(QSpinBox* box, bool byEnter)
{
    if (byEnter)
        EXPECT_TRUE(pressEnterIn(box->findChild<QLineEdit*>(), nullptr));
    else
        box->window()->findChild<QComboBox*>(QStringLiteral("drawChoice"))->setFocus(Qt::TabFocusReason);
}

// A number typed, pasted or sent by an input method into the boxes at the
// top is taken exactly as meant, or refused in words with the value kept: a
// point or a sign the box dropped would have run "1.5" into a stake of 15
// (the back-test costing ten times as much without a word), "-2" into the
// last two draws. What the box shows, the summary and the stored stake all
// follow the value.
TEST_F(BackTestWindow, TypedNumbersAreTakenAsMeantOrRefusedInWordsAndKept)
{
    const std::vector<Award> draws = fixtureDraws();
    TBackTestForm form(db, nullptr, kBets, draws);
    form.show();
    ASSERT_TRUE(makeActiveWindow(&form));
    ASSERT_TRUE(waitForRun(form));
    auto* choice = child<QComboBox>(&form, "drawChoice");
    auto* price = child<QSpinBox>(&form, "unitPrice");
    ASSERT_EQ(price->value(), Config::kDefaultUnitPrice);

    struct Case {
        TBackTestForm::Choice choice; // the one that enables the box
        const char* box;
        TextEntry how;
        const char* text;
        bool byEnter;
        int value; // the box's value then
        const char* shown; // the box's text then
        const char* refusal; // none when taken
    };
    using enum TextEntry;
    constexpr auto All = TBackTestForm::AllDraws;
    constexpr auto Last = TBackTestForm::LastDraws;
    constexpr auto Range = TBackTestForm::DrawRangeChoice;
    const Case cases[] = {
        { All, "unitPrice", Typed, "1.5", true, 10, "10", "每注投注額「1.5」不是整數, 仍為 10." },
        { All, "unitPrice", Pasted, "-5", false, 10, "10",
          "每注投注額「-5」須在 1 至 1,000,000 之間, 仍為 10." },
        { All, "unitPrice", InputMethod, "１５", true, 15, "15", nullptr },
        { All, "unitPrice", Typed, "0", false, 10, "10",
          "每注投注額「0」須在 1 至 1,000,000 之間, 仍為 10." },
        { All, "unitPrice", Typed, "1,000,001", true, 10, "10",
          "每注投注額「1,000,001」須在 1 至 1,000,000 之間, 仍為 10." },
        { All, "unitPrice", Pasted, "12345678901", true, 10, "10",
          "每注投注額「12345678901」須在 1 至 1,000,000 之間, 仍為 10." },
        { All, "unitPrice", Typed, "", false, 10, "10", "每注投注額沒有填寫, 仍為 10." },
        { All, "unitPrice", Typed, "25", false, 25, "25", nullptr },
        { All, "unitPrice", Pasted, "1000000", true, 1'000'000, "1,000,000", nullptr },
        // The draws: each refusal leaves every draw chosen.
        { Last, "lastCount", Typed, "-2", true, 4, "最近 4 期", "最近期數「-2」須在 1 至 4 之間, 仍為 4." },
        { Range, "fromNo", Typed, "240.01", false, 24001, "24001",
          "起始期數「240.01」不是整數, 仍為 24001." },
        { Range, "toNo", Pasted, "24004-", true, 24004, "24004", "結束期數「24004-」不是整數, 仍為 24004." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text + (c.byEnter ? " and Enter" : " and leaving"));
        choice->setCurrentIndex(c.choice);
        price->setValue(Config::kDefaultUnitPrice);
        ASSERT_TRUE(waitForRun(form));
        auto* edited = child<QSpinBox>(&form, c.box);
        enterText(edited->findChild<QLineEdit*>(), c.how, QString::fromUtf8(c.text));
        endEditing(edited, c.byEnter);
        ASSERT_TRUE(waitForRun(form));
        EXPECT_EQ(edited->value(), c.value);
        EXPECT_EQ(edited->text().toStdString(), c.shown);
        EXPECT_EQ(shownNumberNote(form), c.refusal ? c.refusal : "");
        EXPECT_EQ(summaryOf(form), bruteForce(kBets, draws, price->value()).summary.toStdString());
        EXPECT_EQ(storedConfig().unitPrice, price->value());
    }
}

// Saves the window's grid through "儲存" into `name` in the test's folder;
// the file's lines, split at CR LF.
QStringList savedCsv(TBackTestForm& form, const std::filesystem::path& path)
{
    const QString file = QString::fromStdString(path.string());
    QString notice;
    answerModalChain({
        [&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(dialog);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
            static_cast<QDialog*>(dialog)->accept();
        },
        [&](QWidget* box) {
            notice = box->findChild<QLabel*>(QStringLiteral("msg"))->text();
            QTest::keyClick(box, Qt::Key_Return);
        },
    });
    QTest::mouseClick(child<QPushButton>(&form, "saveButton"), Qt::LeftButton);
    EXPECT_FALSE(notice.isEmpty());
    QFile csv(file);
    if (!csv.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no file " << file.toStdString();
        return {};
    }
    QStringDecoder big5("Big5");
    return QString(big5(csv.readAll())).split(QStringLiteral("\r\n"));
}

TEST_F(BackTestWindow, SavesTheGridAsCsvUnderItsDrawsStakeAndSummary)
{
    TBackTestForm form(db, nullptr, kBets, fixtureDraws());
    form.show();
    ASSERT_TRUE(waitForRun(form));
    const QStringList lines = savedCsv(form, folder() / "backtest.csv");
    ASSERT_EQ(lines.size(), 10) << "four title lines, caption row, four draws, the end of the last line";
    // What the rows were computed over and what they add up to, each line
    // one field: the commas of the summary are dropped as the cells' are.
    EXPECT_EQ(lines[0], "期數: 全部期數 24001 至 24004");
    EXPECT_EQ(lines[1], "每注投注額: 10");
    EXPECT_EQ(lines[2],
              "共 4 期 每期 3 注. 投注: 90  派彩: 8000360.5  淨額: 8000270.5  (1 期派彩未知 未計入)");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "期數,日期,6個字,5.5個字,5個字,4.5個字,4個字,3.5個字,3個字,派彩,淨額,累計");
    EXPECT_EQ(lines[6], "24002,,0,0,0,1,0,0,1,未知,未知,8000010");
    EXPECT_EQ(lines[7], "24003,,0,0,0,0,0,1,0,320.5,290.5,8000300.5");

    // A range chosen and a stake of thousands: the lines say which, the
    // stake without its comma.
    child<QComboBox>(&form, "drawChoice")->setCurrentIndex(TBackTestForm::DrawRangeChoice);
    child<QSpinBox>(&form, "fromNo")->setValue(24002);
    child<QSpinBox>(&form, "toNo")->setValue(24003);
    child<QSpinBox>(&form, "unitPrice")->setValue(1000);
    ASSERT_TRUE(waitForRun(form));
    const QStringList ranged = savedCsv(form, folder() / "range.csv");
    ASSERT_EQ(ranged.size(), 8);
    EXPECT_EQ(ranged[0], "期數: 指定期數 24002 至 24003");
    EXPECT_EQ(ranged[1], "每注投注額: 1000");
    EXPECT_TRUE(ranged[2].startsWith("共 2 期 每期 3 注. 投注: 3000  ")) << ranged[2].toStdString();
    EXPECT_EQ(ranged[3], "");

    // A range turned round shows no result: the file carries only the
    // reason, and the caption row.
    child<QSpinBox>(&form, "toNo")->setValue(24001);
    ASSERT_TRUE(waitForRun(form));
    const QStringList refused = savedCsv(form, folder() / "refused.csv");
    EXPECT_EQ(refused, (QStringList { "起始期數 24002 大於結束期數 24001 請更正.", "", lines[4], "" }));
}

// A register of `count` draws numbered by year as the public tables are
// (9001 to 9150, 10001, ...), every dividend known.
std::vector<Award> longRegister(int count)
{
    const std::vector<MarkRecord> numbers = someBets(count, 11);
    std::vector<Award> draws;
    for (int k = 0; k < count; ++k) {
        const MarkRecord& m = numbers[static_cast<std::size_t>(k)];
        int special = 1;
        while (special == m.m1 || special == m.m2 || special == m.m3 || special == m.m4 || special == m.m5
               || special == m.m6)
            ++special;
        draws.push_back(withDividendUnits(
            draw((9 + k / 150) * 1000 + k % 150 + 1, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, special),
            { 8'000'000, 500'000, 40'000, 9'600, 640, 320, 40 }));
    }
    return draws;
}

// The texts the chart shows, read off its scene as they are drawn: the
// numeric labels under the plot (the draw axis, left to right) and left of
// it (the amount axis, bottom to top), and every other text.
struct ChartTexts {
    std::vector<std::pair<QString, QRectF>> x, y;
    QStringList other;
};

ChartTexts chartTexts(const TBackTestForm& form)
{
    ChartTexts t;
    const QRectF plot = form.chartView()->chart()->plotArea();
    static const QRegularExpression numeric(QStringLiteral("^[-0-9,.…]+$"));
    const QList<QGraphicsItem*> items = form.chartView()->scene()->items();
    for (QGraphicsItem* item : items) {
        QString text;
        if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item))
            text = rich->toPlainText();
        else if (auto* plain = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            text = plain->text();
        if (text.isEmpty() || !item->isVisible())
            continue;
        const QRectF r = item->sceneBoundingRect();
        if (!numeric.match(text).hasMatch())
            t.other << text;
        else if (r.top() >= plot.bottom() - 1)
            t.x.emplace_back(text, r);
        else
            t.y.emplace_back(text, r);
    }
    std::sort(t.x.begin(), t.x.end(), [](auto& a, auto& b) { return a.second.left() < b.second.left(); });
    std::sort(t.y.begin(), t.y.end(), [](auto& a, auto& b) { return a.second.top() > b.second.top(); });
    return t;
}

// The chart's texts other than its labels, sorted.
std::string otherTexts(const TBackTestForm& form)
{
    QStringList texts = chartTexts(form).other;
    texts.sort();
    return texts.join(QLatin1Char(' ')).toStdString();
}

bool isRoundStep(long long step)
{
    if (step <= 0)
        return false;
    while (step % 10 == 0)
        step /= 10;
    return step == 1 || step == 2 || step == 5;
}

// What is wrong with the chart's ticks, empty when nothing: the draw axis
// shows numbers of the draws tested, at least two of them (one for a single
// draw), none cut short or over another; the amount axis shows amounts with
// a comma every three digits on round steps, at or beyond the line's
// lowest and highest value.
std::string tickFaults(const TBackTestForm& form, const std::vector<Award>& draws)
{
    const ChartTexts t = chartTexts(form);
    std::ostringstream faults;
    QStringList x, y;
    for (const auto& [text, r] : t.x)
        x << text;
    for (const auto& [text, r] : t.y)
        y << text;
    const auto labels = [&] {
        return " (draw axis " + x.join(' ').toStdString() + "; amounts " + y.join(' ').toStdString() + ")";
    };
    if (x.size() < std::min<qsizetype>(2, static_cast<qsizetype>(draws.size())) || y.size() < 2)
        faults << "too few labels" << labels() << "\n";
    for (const QString& text : x + y) {
        if (text.contains(QStringLiteral("…")) || text.contains(QStringLiteral("...")))
            faults << "cut short: " << text.toStdString() << "\n";
    }
    for (const QString& text : x) {
        if (std::none_of(draws.begin(), draws.end(),
                         [&](const Award& a) { return QString::number(a.no) == text; }))
            faults << "not a draw number: " << text.toStdString() << labels() << "\n";
    }
    for (std::size_t k = 1; k < t.x.size(); ++k) {
        if (t.x[k - 1].second.right() > t.x[k].second.left())
            faults << "over each other: " << x[k - 1].toStdString() << " " << x[k].toStdString() << "\n";
    }
    for (std::size_t k = 1; k < t.y.size(); ++k) {
        if (t.y[k - 1].second.top() < t.y[k].second.bottom())
            faults << "over each other: " << y[k - 1].toStdString() << " " << y[k].toStdString() << "\n";
    }
    std::vector<long long> values;
    for (const QString& text : y) {
        const long long v = QString(text).remove(QLatin1Char(',')).toLongLong();
        if (text != FormatWholeAmount(v))
            faults << "not an amount with commas: " << text.toStdString() << "\n";
        values.push_back(v);
    }
    for (std::size_t k = 1; k < values.size(); ++k) {
        if (!isRoundStep(values[k] - values[k - 1]) || values[k] - values[k - 1] != values[1] - values[0])
            faults << "not on round steps" << labels() << "\n";
    }
    const QList<QPointF> points = form.runningSeries()->points();
    if (!values.empty() && !points.isEmpty()) {
        const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                     [](QPointF a, QPointF b) { return a.y() < b.y(); });
        if (static_cast<double>(values.front()) > low->y() || static_cast<double>(values.back()) < high->y())
            faults << "the line leaves the amounts" << labels() << "\n";
    }
    return faults.str();
}

// The ticks settle once the chart has laid itself out.
std::string settledTickFaults(const TBackTestForm& form, const std::vector<Award>& draws)
{
    waitFor([&] { return tickFaults(form, draws).empty(); }, 3000);
    return tickFaults(form, draws);
}

TEST_F(BackTestWindow, ChartTicksOnRoundAmountsAndOnDrawNumbers)
{
    const std::vector<Award> fixture = fixtureDraws();
    const std::vector<Award> register2543 = longRegister(2543);
    const std::vector<MarkRecord> bets = someBets(200, 3);
    struct Case {
        const char* what;
        const std::vector<MarkRecord>& bets;
        std::vector<Award> draws;
        QSize size;
    };
    const Case cases[] = {
        { "four draws", kBets, fixture, { 1200, 760 } },
        { "one draw", kBets, { fixture.front() }, { 1200, 760 } },
        { "2,543 draws", bets, register2543, { 1200, 760 } },
        { "2,543 draws, a small window", bets, register2543, { 700, 440 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBackTestForm form(db, nullptr, c.bets, c.draws);
        form.resize(c.size);
        form.show();
        ASSERT_TRUE(waitForRun(form));
        EXPECT_EQ(settledTickFaults(form, c.draws), "");
        EXPECT_EQ(otherTexts(form), "期數 累計淨額");
    }

    // Four draws have room for every number.
    TBackTestForm form(db, nullptr, kBets, fixture);
    form.show();
    ASSERT_TRUE(waitForRun(form));
    ASSERT_EQ(settledTickFaults(form, fixture), "");
    QStringList numbers;
    for (const auto& [text, r] : chartTexts(form).x)
        numbers << text;
    EXPECT_EQ(numbers, (QStringList { "24001", "24002", "24003", "24004" }));
}

// The draw axis ends at the last draw shown, also when a range one draw
// longer keeps every label of the shorter one.
TEST_F(BackTestWindow, ChartAxisReachesTheLastDrawOfEveryRange)
{
    const std::vector<Award> draws = longRegister(40);
    TBackTestForm form(db, nullptr, kBets, draws);
    form.resize(700, 440);
    form.show();
    ASSERT_TRUE(waitForRun(form));
    child<QComboBox>(&form, "drawChoice")->setCurrentIndex(TBackTestForm::DrawRangeChoice);
    child<QSpinBox>(&form, "fromNo")->setValue(draws.front().no);
    auto* to = child<QSpinBox>(&form, "toNo");
    const auto axisEnd = [&] {
        for (QAbstractAxis* axis : form.runningSeries()->attachedAxes())
            if (axis->orientation() == Qt::Horizontal)
                return qobject_cast<QValueAxis*>(axis)->max();
        return 0.0;
    };
    for (std::size_t k = 1; k < draws.size(); ++k) {
        to->setValue(draws[k].no);
        ASSERT_TRUE(waitForRun(form));
        const double shown = static_cast<double>(k + 1);
        waitFor([&] { return axisEnd() >= shown; }, 3000);
        EXPECT_GE(axisEnd(), shown) << "the range to draw " << draws[k].no;
    }
}

TEST_F(BackTestWindow, ChartSaysWhenThereIsNothingToShowAndKeepsNoTicks)
{
    const std::vector<Award> fixture = fixtureDraws();
    struct Case {
        const char* what;
        std::vector<MarkRecord> bets;
        std::vector<Award> draws;
        const char* note;
    };
    const Case cases[] = {
        { "no bets", {}, fixture, "沒有投注" },
        { "no draws", kBets, {}, "沒有期數" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBackTestForm form(db, nullptr, c.bets, c.draws);
        form.show();
        ASSERT_TRUE(waitForRun(form));
        EXPECT_TRUE(waitFor([&] { return chartTexts(form).other.contains(c.note); }, 3000))
            << chartTexts(form).other.join(' ').toStdString();
        const ChartTexts t = chartTexts(form);
        EXPECT_TRUE(t.x.empty() && t.y.empty()) << t.x.size() << " and " << t.y.size() << " labels";
    }

    // After a result, a range that holds no draw and a range turned round
    // leave no tick of it behind.
    TBackTestForm form(db, nullptr, kBets, fixture);
    form.show();
    ASSERT_TRUE(waitForRun(form));
    ASSERT_EQ(settledTickFaults(form, fixture), "");
    child<QComboBox>(&form, "drawChoice")->setCurrentIndex(TBackTestForm::DrawRangeChoice);
    auto* from = child<QSpinBox>(&form, "fromNo");
    auto* to = child<QSpinBox>(&form, "toNo");
    to->setValue(24010);
    from->setValue(24005);
    ASSERT_TRUE(waitForRun(form));
    EXPECT_EQ(form.model()->rowCount(), 0);
    EXPECT_TRUE(waitFor([&] { return chartTexts(form).x.empty() && chartTexts(form).y.empty(); }, 3000))
        << "ticks of the last result kept";
    EXPECT_TRUE(chartTexts(form).other.contains("沒有期數"))
        << chartTexts(form).other.join(' ').toStdString();
    to->setValue(24001);
    ASSERT_TRUE(waitForRun(form));
    from->setValue(24001);
    ASSERT_TRUE(waitForRun(form));
    EXPECT_EQ(settledTickFaults(form, { fixture.front() }), "") << "a good range shows its ticks again";
    from->setValue(24002);
    ASSERT_TRUE(waitForRun(form));
    EXPECT_TRUE(waitFor([&] { return chartTexts(form).x.empty() && chartTexts(form).y.empty(); }, 3000))
        << "ticks kept under a range turned round";
    EXPECT_EQ(otherTexts(form), "累計淨額") << "the summary says why";
}

// Runs the test that calls it again in a program of its own, on the
// offscreen platform with a screen of `pixels` at `scale` times the size
// (as QT_SCALE_FACTOR sets it), and expects it to pass there. The screen
// of a program is fixed when it starts.
constexpr const char* kScaledRun = "PELORIN_TEST_SCALED_RUN";

void expectPassesScaled(const std::filesystem::path& folder, QSize pixels, int scale)
{
    const QString config = QString::fromStdString((folder / "screen.json").string());
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QJsonObject screen { { "name", "OffscreenScreen" },
                                   { "x", 0 },
                                   { "y", 0 },
                                   { "width", pixels.width() },
                                   { "height", pixels.height() },
                                   { "logicalDpi", 96 },
                                   { "logicalBaseDpi", 96 },
                                   { "dpr", 1 } };
        file.write(QJsonDocument(QJsonObject { { "screens", QJsonArray { screen } } }).toJson());
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    env.insert(QString::fromLatin1(kScaledRun), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              { QStringLiteral("--gtest_filter=%1.%2")
                    .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name())) });
    const bool finished = run.waitForFinished(120'000);
    if (!finished)
        run.kill();
    const QString output = QString::fromUtf8(run.readAll());
    ASSERT_TRUE(finished) << "no end in two minutes:\n" << output.toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// On a screen of 1600 by 1000 pixels at twice the scale (800 by 500), the
// window over 2,543 draws at the largest stake fits with its frame, every
// button on the screen, and its chart's labels are whole.
TEST_F(BackTestWindow, FitsA1600By1000ScreenAtTwiceTheScaleWithReadableAxes)
{
    if (!qEnvironmentVariableIsSet(kScaledRun)) {
        expectPassesScaled(folder(), { 1600, 1000 }, 2);
        return;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    ASSERT_EQ(area.size(), QSize(800, 500)) << "the screen asked for";
    const std::vector<Award> draws = longRegister(2543);
    TBackTestForm form(db, nullptr, someBets(200, 3), draws);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(waitForRun(form));
    child<QSpinBox>(&form, "unitPrice")->setValue(Config::kMaxUnitPrice);
    ASSERT_TRUE(waitForRun(form));
    QTest::qWait(50);
    const auto text = [](QRect r) {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    };
    EXPECT_TRUE(area.contains(form.frameGeometry()))
        << "window " << text(form.frameGeometry()) << " on " << text(area) << ", its least width "
        << form.minimumSize().width();
    for (const char* name : { "saveButton", "printButton", "savePngButton", "helpButton", "exitButton" }) {
        auto* button = child<QPushButton>(&form, name);
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(button->isVisible() && area.contains(onScreen)) << name << " at " << text(onScreen);
    }
    EXPECT_EQ(settledTickFaults(form, draws), "");
}

TEST_F(BackTestWindow, LongRunShowsProgressAndCancelLeavesTheWindowUsable)
{
    // Enough checks (2,000,000 bets × 20,000 draws, several seconds on two
    // fast cores) to outlast the half second before the progress bar.
    std::vector<MarkRecord> bets = someBets(2'000'000, 5);
    std::vector<Award> draws = fixtureDraws();
    std::mt19937 rng(3);
    while (draws.size() < 20'000) {
        Award a = draws[draws.size() % 4];
        a.no = static_cast<std::int32_t>(24'001 + draws.size());
        a.m1 = static_cast<std::int8_t>(1 + rng() % 8);
        draws.push_back(a);
    }
    TBackTestForm form(db, nullptr, bets, draws);
    form.show();
    auto* bar = child<QProgressBar>(&form, "progressBar");
    auto* cancel = child<QPushButton>(&form, "cancelButton");
    ASSERT_TRUE(waitFor([&] { return bar->isVisible() || !form.computing(); }));
    ASSERT_TRUE(form.computing()) << "finished before the progress bar: make the run longer";
    EXPECT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitForRun(form, 5000)) << "a cancelled run stops at once";
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(form.model()->rowCount(), 0);
    EXPECT_EQ(child<QLabel>(&form, "summaryLabel")->text(), "已取消回測. 改變期數或投注額即重新計算.");

    // Still usable: a smaller choice computes to the end.
    child<QComboBox>(&form, "drawChoice")->setCurrentIndex(TBackTestForm::LastDraws);
    child<QSpinBox>(&form, "lastCount")->setValue(1);
    ASSERT_TRUE(waitForRun(form));
    EXPECT_EQ(form.model()->rowCount(), 1);
    EXPECT_TRUE(child<QLabel>(&form, "summaryLabel")->text().startsWith("共 1 期, 每期 2,000,000 注."));

    // Closing the window while a run is on stops it, without waiting for it.
    QDeadlineTimer deadline(5000);
    {
        TBackTestForm again(db, nullptr, bets, draws);
        EXPECT_TRUE(again.computing());
    }
    EXPECT_FALSE(deadline.hasExpired());
}

} // namespace
