// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawFileParser.h"

#include "AmountFormat.h"
#include "RecordTraits.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>

#include <csv.h>

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

namespace {

// A draw line holds the draw's numbers, main numbers first: as many fields
// as the game draws numbers.
constexpr int kNumbersPerDraw = kDrawSize;

// Column positions not found yet.
template <std::size_t N>
constexpr std::array<qsizetype, N> noColumns()
{
    std::array<qsizetype, N> columns {};
    columns.fill(-1);
    return columns;
}

QString decode(const QByteArray& bytes, DrawFileEncoding& encoding)
{
    static const QByteArray bom("\xEF\xBB\xBF", 3);
    if (bytes.startsWith(bom)) {
        encoding = DrawFileEncoding::Utf8WithBom;
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8.decode(bytes.mid(bom.size()));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        encoding = DrawFileEncoding::Utf8;
        return text;
    }
    encoding = DrawFileEncoding::Big5;
    // ICU knows the Windows code page by either name depending on its build.
    for (const char* name : { "cp950", "Big5" }) {
        QStringDecoder big5(name);
        if (big5.isValid())
            return big5.decode(bytes);
    }
    // No Big5 table at all: the ASCII digits and separators still read.
    return QString::fromLatin1(bytes);
}

QStringList splitLines(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

// The separator outside quotes: "44,46" in a tab-separated line is no vote
// for the comma.
QChar pickSeparator(const QString& line)
{
    qsizetype comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char(','))
            ++comma;
        else if (c == QLatin1Char(';'))
            ++semicolon;
        else if (c == QLatin1Char('\t'))
            ++tab;
    }
    if (semicolon > comma && semicolon >= tab)
        return QLatin1Char(';');
    if (tab > comma && tab > semicolon)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

bool hasDigit(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Values too long for any field come back as a number beyond every range
// (never wrapped into one) rather than as "not whole".
constexpr long long kTooLarge = 1'000'000'000'000LL;

long long digitsValue(QStringView digits)
{
    long long v = 0;
    for (QChar c : digits) {
        v = v * 10 + (c.unicode() - '0');
        if (v >= kTooLarge)
            break;
    }
    return v;
}

// An optional sign and ASCII digits, nothing else.
// (Checked by hand: it runs eight times per line of files of many thousand lines.)
std::optional<long long> wholeNumber(QStringView text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = negative || text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
    if (!allDigits(digits))
        return std::nullopt;
    const long long v = digitsValue(digits);
    return negative ? -v : v;
}

// ------------------------------------------------------------- records

// The first fields of one record as libcsv hands them over, trimmed, and
// how many it had up to its last non-empty one. Fields beyond `keep` are
// only counted: one line of millions of separators (a wrongly chosen file)
// never becomes millions of strings.
struct Record {
    std::vector<QString> fields;
    qsizetype seen = 0;
    qsizetype count = 0;
    qsizetype keep = 0;
    bool ended = false;

    void reset(qsizetype keepFields)
    {
        fields.clear();
        seen = count = 0;
        keep = keepFields;
        ended = false;
    }
    const QString& operator[](qsizetype i) const
    {
        static const QString empty;
        return i < static_cast<qsizetype>(fields.size()) ? fields[static_cast<std::size_t>(i)] : empty;
    }
};

bool blankBytes(const char* p, std::size_t len)
{
    return std::all_of(p, p + len, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

void onField(void* s, std::size_t len, void* data)
{
    auto& r = *static_cast<Record*>(data);
    const char* p = static_cast<const char*>(s);
    if (p == nullptr)
        len = 0;
    ++r.seen;
    if (r.seen <= r.keep) {
        QString field = QString::fromUtf8(p, static_cast<qsizetype>(len)).trimmed();
        if (!field.isEmpty())
            r.count = r.seen;
        r.fields.push_back(std::move(field));
    } else if (!blankBytes(p, len)) {
        r.count = r.seen;
    }
}

void onRecordEnd(int, void* data)
{
    static_cast<Record*>(data)->ended = true;
}

// An RFC 4180 reader (libcsv, not strict: a stray quote inside an unquoted
// field is kept as a character) fed one line at a time, so that every record
// knows the line it started on.
class RecordReader {
public:
    explicit RecordReader(char separator)
    {
        if (csv_init(&m_parser, 0) != 0)
            throw std::bad_alloc();
        csv_set_delim(&m_parser, static_cast<unsigned char>(separator));
        // libcsv grows a field's buffer by this many bytes at a time (128 by
        // default): a field of megabytes would be copied over and over.
        csv_set_blk_size(&m_parser, 1 << 20);
    }
    ~RecordReader() { csv_free(&m_parser); }
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // True when the bytes ended a record (then in `record`).
    bool feed(const QByteArray& bytes, Record& record)
    {
        const auto n = static_cast<std::size_t>(bytes.size());
        if (csv_parse(&m_parser, bytes.constData(), n, onField, onRecordEnd, &record) != n)
            throw std::bad_alloc(); // the only failure outside strict mode
        return record.ended;
    }
    // Ends the last record (one without a line end, or a quote never closed).
    bool finish(Record& record)
    {
        csv_fini(&m_parser, onField, onRecordEnd, &record);
        return record.ended;
    }

private:
    csv_parser m_parser {};
};

// Whether libcsv starts a record at this line: anything but blanks does
// (a line of spaces and tabs alone is skipped as blank).
bool startsRecord(const QString& line, QChar separator)
{
    return std::any_of(line.begin(), line.end(), [separator](QChar c) {
        return c == separator || (c != QLatin1Char(' ') && c != QLatin1Char('\t'));
    });
}

// ------------------------------------------------------------- named columns

// A caption cell reduced to its letters and digits in lower case, so that
// "Draw No.", "draw no" and "DrawNo" are one name.
QString normalizedName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c.isLetterOrNumber())
            out.append(c.toLower());
    }
    return out;
}

enum class Role { None, Draw, Date, Number, Special, Dividend };

struct NamedRole {
    Role role = Role::None;
    int index = 0; // Number: 1 ... kBetSize; Dividend: 0 ... 6 in class order
};

NamedRole roleOf(const QString& name)
{
    static const QStringList draws { QStringLiteral("期數"),       QStringLiteral("期號"),
                                     QStringLiteral("期別"),       QStringLiteral("期次"),
                                     QStringLiteral("draw"),       QStringLiteral("drawno"),
                                     QStringLiteral("drawnumber"), QStringLiteral("drawnum") };
    static const QStringList dates { QStringLiteral("日期"), QStringLiteral("開獎日期"),
                                     QStringLiteral("攪珠日期"), QStringLiteral("date"),
                                     QStringLiteral("drawdate") };
    static const QStringList specials { QStringLiteral("特別號碼"), QStringLiteral("特別號"),
                                        QStringLiteral("特別碼"),   QStringLiteral("extranumber"),
                                        QStringLiteral("extra"),    QStringLiteral("specialnumber"),
                                        QStringLiteral("special"),  QStringLiteral("bonusnumber"),
                                        QStringLiteral("bonus") };
    static const QStringList firstNumber { QStringLiteral("winningnumber"), QStringLiteral("winningnumbers"),
                                           QStringLiteral("中獎號碼"), QStringLiteral("號碼") };
    if (draws.contains(name))
        return { Role::Draw, 0 };
    if (dates.contains(name))
        return { Role::Date, 0 };
    if (specials.contains(name))
        return { Role::Special, 0 };
    if (firstNumber.contains(name))
        return { Role::Number, 1 };
    for (int k = 1; k <= kBetSize; ++k) {
        const QString n = QString::number(k);
        for (const char* form : { "winningnumber%1", "winningno%1", "number%1", "no%1", "n%1", "ball%1",
                                  "第%1個", "號碼%1", "中獎號碼%1", "第%1個號碼", "第%1個中獎號碼" }) {
            if (name == QString::fromUtf8(form).arg(n))
                return { Role::Number, k };
        }
    }
    // The classes in the class table's order: the divisions of public
    // tables, the prize names, the labels of the check window by key
    // ("5.5個字" reads "55個字" here) and the stored column names.
    for (int k = 0; k < static_cast<int>(kDividendClasses); ++k) {
        const PrizeClassRow& row = kPrizeClassTable[static_cast<std::size_t>(k)];
        const QString division = QString::number(k + 1);
        const QString label = QString::number(row.key);
        const QString prize =
            QString::fromUtf8(row.prizeName.data(), static_cast<qsizetype>(row.prizeName.size()));
        const QStringList names { QStringLiteral("division%1prize").arg(division),
                                  QStringLiteral("div%1prize").arg(division),
                                  QStringLiteral("division%1dividend").arg(division),
                                  prize,
                                  prize + QStringLiteral("派彩"),
                                  prize + QStringLiteral("獎金"),
                                  label + QStringLiteral("個字"),
                                  label + QStringLiteral("個字派彩"),
                                  QString::fromLatin1(row.column.data(),
                                                      static_cast<qsizetype>(row.column.size())) };
        if (names.contains(name))
            return { Role::Dividend, k };
    }
    return {};
}

struct ColumnMap {
    qsizetype draw = -1;
    qsizetype date = -1;
    std::array<qsizetype, kBetSize> numbers = noColumns<kBetSize>();
    qsizetype special = -1;
    std::array<qsizetype, kDividendClasses> dividends = [] {
        std::array<qsizetype, kDividendClasses> none {};
        none.fill(-1);
        return none;
    }();
    qsizetype lastRequired = -1; // every draw line reaches at least this column
    qsizetype lastUsed = -1;
    bool hasDividends = false;
};

// The columns a caption names, when it names the draw, the first winning
// number and the special number, and the seven numbers fall in seven
// different columns.
std::optional<ColumnMap> mapColumns(const Record& caption)
{
    ColumnMap m;
    std::array<qsizetype, kBetSize> named = noColumns<kBetSize>();
    for (qsizetype i = 0; i < static_cast<qsizetype>(caption.fields.size()); ++i) {
        const NamedRole r = roleOf(normalizedName(caption[i]));
        auto take = [i](qsizetype& slot) {
            if (slot < 0)
                slot = i;
        };
        switch (r.role) {
        case Role::None:
            break;
        case Role::Draw:
            take(m.draw);
            break;
        case Role::Date:
            take(m.date);
            break;
        case Role::Number:
            take(named[static_cast<std::size_t>(r.index - 1)]);
            break;
        case Role::Special:
            take(m.special);
            break;
        case Role::Dividend:
            take(m.dividends[static_cast<std::size_t>(r.index)]);
            break;
        }
    }
    if (m.draw < 0 || named[0] < 0 || m.special < 0)
        return std::nullopt;
    // "Winning Number 1,2,3,4,5,6": the numbers not named follow the first.
    for (std::size_t k = 0; k < m.numbers.size(); ++k)
        m.numbers[k] = named[k] >= 0 ? named[k] : named[0] + static_cast<qsizetype>(k);
    std::vector<qsizetype> seven(m.numbers.begin(), m.numbers.end());
    seven.push_back(m.special);
    std::vector<qsizetype> all = seven;
    all.push_back(m.draw);
    std::sort(all.begin(), all.end());
    if (std::adjacent_find(all.begin(), all.end()) != all.end())
        return std::nullopt;
    m.lastRequired = *std::max_element(all.begin(), all.end());
    m.lastUsed = std::max(m.lastRequired, m.date);
    for (qsizetype d : m.dividends) {
        m.lastUsed = std::max(m.lastUsed, d);
        m.hasDividends = m.hasDividends || d >= 0;
    }
    return m;
}

// ------------------------------------------------------------- one line

struct LineResult {
    std::optional<FileDraw> draw;
    std::optional<DrawLineError> error;
};

LineResult failed(int line, DrawLineFault fault, int detail, const QString& text)
{
    return LineResult { std::nullopt, DrawLineError { line, fault, detail, text } };
}

int clampedCount(qsizetype count)
{
    return static_cast<int>(std::min<qsizetype>(count, std::numeric_limits<int>::max()));
}

// The draw number, the date (when `date` holds the field) and the seven
// numbers from the fields named; the dividends are the caller's.
LineResult readDraw(int line, const QString& drawField, const QString* dateField,
                    const std::array<const QString*, kNumbersPerDraw>& numberFields, const QTimeZone& zone)
{
    FileDraw out;
    out.line = line;
    const DrawNumberReading no = parseDrawNumber(drawField);
    if (no.fault)
        return failed(line, *no.fault, 0, drawField);
    out.draw.no = no.no;

    if (dateField != nullptr && !dateField->isEmpty()) {
        out.date = parseDrawDate(*dateField);
        if (!out.date.isValid())
            return failed(line, DrawLineFault::DateInvalid, 0, *dateField);
        out.draw.drawDate = drawDateStamp(out.date, zone);
        // The first and last days of the calendar are shifted out of the
        // store's range by some time zones.
        if (out.draw.drawDate < store_detail::kMinDateTime || out.draw.drawDate > store_detail::kMaxDateTime)
            return failed(line, DrawLineFault::DateInvalid, 0, *dateField);
    }

    std::array<int, kNumbersPerDraw> numbers {};
    for (int i = 0; i < kNumbersPerDraw; ++i) {
        const QString& f = *numberFields[static_cast<std::size_t>(i)];
        const auto v = wholeNumber(f);
        if (!v)
            return failed(line, DrawLineFault::NumberNotWhole, i + 1, f);
        if (!isGameNumber(*v))
            return failed(line, DrawLineFault::NumberRange, i + 1, f);
        numbers[static_cast<std::size_t>(i)] = static_cast<int>(*v);
    }
    for (int i = 1; i < kNumbersPerDraw; ++i) {
        for (int j = 0; j < i; ++j) {
            if (numbers[static_cast<std::size_t>(i)] == numbers[static_cast<std::size_t>(j)])
                return failed(line, DrawLineFault::NumbersRepeated, i + 1,
                              *numberFields[static_cast<std::size_t>(i)]);
        }
    }
    auto n = [&numbers](int i) { return static_cast<std::int8_t>(numbers[static_cast<std::size_t>(i)]); };
    out.draw.m1 = n(0);
    out.draw.m2 = n(1);
    out.draw.m3 = n(2);
    out.draw.m4 = n(3);
    out.draw.m5 = n(4);
    out.draw.m6 = n(5);
    out.draw.special = n(kBetSize);
    return LineResult { out, std::nullopt };
}

void setDividend(FileDraw& d, std::size_t k, QStringView text)
{
    const DividendReading r = parseDividend(text);
    d.draw.*kAwardDividendFields[k] = r.value;
    d.dividendNotes[k] = r.note;
}

// The most fields a positional line holds: draw number, date, seven
// numbers, seven dividends.
constexpr qsizetype kMostFields = 2 + kNumbersPerDraw + static_cast<qsizetype>(kDividendClasses);
constexpr qsizetype kFewestFields = 1 + kNumbersPerDraw;

LineResult parsePositional(const Record& r, int line, const QString& rawLine, const QTimeZone& zone)
{
    // The second field is a date unless it is a plain number (then the line
    // has no date; with nine fields its ninth is the first dividend).
    const bool hasDate = r.count > kFewestFields && !wholeNumber(r[1]);
    const qsizetype first = hasDate ? 2 : 1;
    const qsizetype fewest = first + kNumbersPerDraw;
    if (r.count < fewest || r.count > fewest + static_cast<qsizetype>(kDividendClasses))
        return failed(line, DrawLineFault::FieldCount, clampedCount(r.count), rawLine);
    std::array<const QString*, kNumbersPerDraw> numbers {};
    for (qsizetype i = 0; i < kNumbersPerDraw; ++i)
        numbers[static_cast<std::size_t>(i)] = &r[first + i];
    LineResult result = readDraw(line, r[0], hasDate ? &r[1] : nullptr, numbers, zone);
    // Dividend columns that a spreadsheet left empty at the end of the
    // line were dropped with the trailing empty fields: nobody won those.
    if (result.draw && r.count > fewest) {
        for (std::size_t k = 0; k < kDividendClasses; ++k)
            setDividend(*result.draw, k, r[fewest + static_cast<qsizetype>(k)]);
    }
    return result;
}

LineResult parseNamed(const Record& r, const ColumnMap& m, int line, const QString& rawLine,
                      const QTimeZone& zone)
{
    if (r.count <= m.lastRequired)
        return failed(line, DrawLineFault::FieldCount, clampedCount(r.count), rawLine);
    std::array<const QString*, kNumbersPerDraw> numbers {};
    for (std::size_t i = 0; i < m.numbers.size(); ++i)
        numbers[i] = &r[m.numbers[i]];
    numbers[kBetSize] = &r[m.special];
    LineResult result = readDraw(line, r[m.draw], m.date >= 0 ? &r[m.date] : nullptr, numbers, zone);
    if (result.draw && m.hasDividends) {
        for (std::size_t k = 0; k < kDividendClasses; ++k) {
            if (m.dividends[k] >= 0)
                setDividend(*result.draw, k, r[m.dividends[k]]);
        }
    }
    return result;
}

// The text a FieldCount fault shows: the record's lines, trimmed, kept short
// (a record of a never-closed quote may run to the end of the file).
QString recordText(const QStringList& lines, qsizetype first, qsizetype last)
{
    constexpr qsizetype kMostChars = 200;
    QString text;
    for (qsizetype i = first; i <= last && text.size() < kMostChars; ++i) {
        if (i > first)
            text += QLatin1Char('\n');
        text += lines[i].left(kMostChars);
    }
    return text.left(kMostChars).trimmed();
}

} // namespace

QDate parseDrawDate(const QString& text)
{
    static const QRegularExpression yearFirst(
        QStringLiteral("^([0-9]{4})([-/])([0-9]{1,2})\\2([0-9]{1,2})$"));
    static const QRegularExpression dayFirst(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    if (const auto m = yearFirst.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (const auto m = dayFirst.match(text); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return {};
}

DrawNumberReading parseDrawNumber(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(QStringLiteral("第")) && text.endsWith(QStringLiteral("期")))
        text = text.mid(1, text.size() - 2).trimmed();
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        // Year/number: two or four digits of year (one if a table drops the
        // leading zero), then the draw within that year.
        const QStringView year = text.left(slash).trimmed();
        const QStringView number = text.mid(slash + 1).trimmed();
        if (!allDigits(year) || !allDigits(number) || year.size() == 3 || year.size() > 4)
            return { 0, DrawLineFault::DrawNumberNotWhole };
        const long long inYear = digitsValue(number);
        if (inYear < 1 || inYear > kLastDrawInYear)
            return { 0, DrawLineFault::DrawInYearRange };
        const long long yy = digitsValue(year) % 100;
        return { static_cast<std::int32_t>(yy * kDrawsPerYear + inYear), std::nullopt };
    }
    const auto no = wholeNumber(text);
    if (!no)
        return { 0, DrawLineFault::DrawNumberNotWhole };
    if (!isDrawNo(*no))
        return { 0, DrawLineFault::DrawNumberRange };
    return { static_cast<std::int32_t>(*no), std::nullopt };
}

DividendReading parseDividend(QStringView text)
{
    text = text.trimmed();
    // A currency sign before the amount, perhaps with its country ("HK$").
    const qsizetype dollar = text.indexOf(QLatin1Char('$'));
    if (dollar >= 0 && dollar <= 3 && std::all_of(text.begin(), text.begin() + dollar, [](QChar c) {
            return c.isLetter() && c.unicode() < 128;
        }))
        text = text.mid(dollar + 1).trimmed();
    else if (text.startsWith(QChar(0xFF04))) // ＄
        text = text.mid(1).trimmed();
    if (text.endsWith(QStringLiteral("元")))
        text = text.chopped(1).trimmed();
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("--") || text == QChar(0x2013)
        || text == QChar(0x2014))
        return { std::nullopt, DividendNote::NobodyWon };

    // Digits grouped by commas in threes or not at all, and at most two
    // decimals: a fraction of a cent, or another grouping, is no dividend
    // the register can keep as written.
    const CentsText read = ParseCents(text, CommaRule::InThrees, kMaxDividend.count());
    if (read.fault)
        return { std::nullopt, DividendNote::NotWhole };
    if (read.cents == 0)
        return { std::nullopt, DividendNote::NobodyWon };
    return { Cents::fromCents(read.cents), DividendNote::Given };
}

DateTime drawDateStamp(const QDate& date, const QTimeZone& zone)
{
    if (!date.isValid())
        return kNoDateTime;
    return QDateTime(date, QTime(12, 0), zone).toSecsSinceEpoch();
}

QDate drawDateOf(DateTime stamp, const QTimeZone& zone)
{
    if (stamp == kNoDateTime)
        return {};
    return QDateTime::fromSecsSinceEpoch(stamp, zone).date();
}

DrawFile parseDrawFile(const QByteArray& bytes)
{
    DrawFile file;
    QString text = decode(bytes, file.encoding);
    // A byte-order mark inside the text (two exported files joined into
    // one) is no part of any field; left in, it would make "5" not a number
    // while the message shows a plain 5.
    text.remove(QChar(0xFEFF));
    const QStringList lines = splitLines(text);

    const auto firstLine =
        std::find_if(lines.begin(), lines.end(), [](const QString& l) { return !l.trimmed().isEmpty(); });
    if (firstLine == lines.end())
        return file;
    file.separator = pickSeparator(*firstLine);

    // A caption has a column per field; a public table has some thirty.
    constexpr qsizetype kMostCaptionFields = 256;
    std::optional<ColumnMap> named;
    bool first = true;
    Record record;
    record.reset(kMostCaptionFields);

    const QTimeZone zone = QTimeZone::systemTimeZone();
    auto lineOf = [&](const Record& r, qsizetype start, qsizetype end) {
        const QString raw = recordText(lines, start, end);
        const int lineNo = static_cast<int>(std::min<qsizetype>(start + 1, std::numeric_limits<int>::max()));
        return named ? parseNamed(r, *named, lineNo, raw, zone) : parsePositional(r, lineNo, raw, zone);
    };
    auto take = [&file](LineResult r) {
        if (r.draw)
            file.draws.push_back(*r.draw);
        else
            file.errors.push_back(std::move(*r.error));
    };
    auto keepFields = [&named] { return named ? named->lastUsed + 1 : kMostFields; };

    // A record that spans lines holds a quote that was never closed on its
    // line. When it is no draw, it is read again a line at a time, each line
    // as if its quote closed at its end, so one stray quote cannot swallow
    // every draw after it.
    auto lineByLine = [&](qsizetype start, qsizetype end) {
        for (qsizetype i = start; i <= end; ++i) {
            if (!startsRecord(lines[i], file.separator))
                continue;
            RecordReader one(file.separator.toLatin1());
            Record r;
            r.reset(keepFields());
            one.feed(lines[i].toUtf8(), r);
            one.finish(r);
            if (r.count > 0)
                take(lineOf(r, i, i));
        }
    };

    auto complete = [&](qsizetype start, qsizetype end) {
        if (record.count == 0)
            return; // separators only
        if (first) {
            first = false;
            if (!hasDigit(record[0])) {
                file.hasHeader = true;
                named = mapColumns(record);
                if (named)
                    file.layout = DrawColumnLayout::NamedColumns;
                return;
            }
        }
        LineResult r = lineOf(record, start, end);
        if (r.error && end > start) {
            lineByLine(start, end);
            return;
        }
        take(std::move(r));
    };

    RecordReader reader(file.separator.toLatin1());
    qsizetype start = -1; // the line the record in progress began on
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (start < 0) {
            if (!startsRecord(line, file.separator))
                continue;
            start = i;
        }
        QByteArray utf8 = line.toUtf8();
        if (i + 1 < lines.size())
            utf8 += '\n';
        if (reader.feed(utf8, record)) {
            complete(start, i);
            record.reset(keepFields());
            start = -1;
        }
    }
    if (reader.finish(record) && start >= 0)
        complete(start, lines.size() - 1);
    return file;
}
