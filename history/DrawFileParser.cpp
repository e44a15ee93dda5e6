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
#include <iterator>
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

// ------------------------------------------------------------- lines

constexpr qint64 kChunkBytes = 1 << 20;
constexpr qint64 kSmallestChunkBytes = 4096;

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The lines of a source, a piece of it at a time: a line ends at CR LF, LF
// or CR, and the text after the last line end is a line too (perhaps empty),
// as an editor counts them. A byte-order mark at the start says the
// encoding; UTF-16 is turned into UTF-8 as it is read, so that every line
// after this is bytes of UTF-8 or Big5.
class LineReader {
public:
    LineReader(DrawFileSource& source, std::function<bool(qint64)> consumed)
        : m_source(source)
        , m_consumed(std::move(consumed))
    {
        fill();
        static const QByteArray utf8Bom("\xEF\xBB\xBF", 3);
        if (m_buffer.startsWith(utf8Bom)) {
            m_encoding = DrawFileEncoding::Utf8WithBom;
            m_at = utf8Bom.size();
        } else if (m_buffer.startsWith("\xFF\xFE") || m_buffer.startsWith("\xFE\xFF")) {
            const bool little = m_buffer.startsWith("\xFF\xFE");
            m_encoding = little ? DrawFileEncoding::Utf16LE : DrawFileEncoding::Utf16BE;
            // Stateful: a character may be split between two pieces.
            m_utf16.emplace(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            const QByteArray raw = m_buffer.mid(2);
            m_buffer = QString(m_utf16->decode(raw)).toUtf8();
        }
    }

    // The encoding its byte-order mark names, Utf8 when there is none.
    DrawFileEncoding encoding() const { return m_encoding; }
    bool hasByteOrderMark() const { return m_encoding != DrawFileEncoding::Utf8; }
    bool stopped() const { return m_stopped; }
    bool failed() const { return m_failed; }

    // The next line without its line end; false after the last one.
    bool next(QByteArray& line)
    {
        for (;;) {
            const qsizetype end = findLineEnd();
            if (end >= 0) {
                if (m_buffer[end] == '\r' && end + 1 == m_buffer.size() && !m_end && !m_stopped) {
                    // A CR at the end of the piece: an LF may follow in the next one.
                    fill();
                    continue;
                }
                line = m_buffer.mid(m_at, end - m_at);
                m_at = end + 1;
                if (m_buffer[end] == '\r' && m_at < m_buffer.size() && m_buffer[m_at] == '\n')
                    ++m_at;
                m_scan = m_at;
                return true;
            }
            if (m_end || m_stopped) {
                if (m_lastGiven || m_stopped)
                    return false;
                m_lastGiven = true;
                line = m_buffer.mid(m_at);
                m_at = m_scan = m_buffer.size();
                return true;
            }
            fill();
        }
    }

private:
    qsizetype findLineEnd()
    {
        for (qsizetype i = m_scan; i < m_buffer.size(); ++i) {
            const char c = m_buffer[i];
            if (c == '\n' || c == '\r')
                return i;
        }
        m_scan = m_buffer.size();
        return -1;
    }

    // Reads the next piece; false when there was none.
    bool fill()
    {
        if (m_end || m_stopped)
            return false;
        if (m_at > 0) {
            m_buffer.remove(0, m_at);
            m_scan -= m_at;
            m_at = 0;
        }
        // A small file is read in one small piece (the size is a hint only:
        // whatever it says, the pieces go on until the end).
        const qint64 want =
            std::clamp<qint64>(m_source.size() - m_read + 1, kSmallestChunkBytes, kChunkBytes);
        QByteArray piece(static_cast<qsizetype>(want), Qt::Uninitialized);
        const qint64 n = m_source.read(piece.data(), want);
        if (n < 0) {
            m_failed = m_stopped = true;
            return false;
        }
        piece.resize(static_cast<qsizetype>(n));
        m_read += n;
        if (n == 0)
            m_end = true;
        if (m_utf16)
            m_buffer += QString(m_utf16->decode(piece)).toUtf8();
        else
            m_buffer += piece;
        if (m_consumed && !m_consumed(m_read))
            m_stopped = true;
        return n > 0;
    }

    DrawFileSource& m_source;
    std::function<bool(qint64)> m_consumed;
    std::optional<QStringDecoder> m_utf16;
    DrawFileEncoding m_encoding = DrawFileEncoding::Utf8;
    QByteArray m_buffer;
    qsizetype m_at = 0; // the start of the next line
    qsizetype m_scan = 0; // where the search for its end goes on
    qint64 m_read = 0;
    bool m_end = false;
    bool m_lastGiven = false;
    bool m_stopped = false;
    bool m_failed = false;
};

// Turns each line into UTF-8 as the file's encoding says (see the header).
class LineDecoder {
public:
    explicit LineDecoder(bool big5Throughout)
        : m_big5Throughout(big5Throughout)
    {
        // ICU knows the Windows code page by either name depending on its build.
        for (const char* name : { "cp950", "Big5" }) {
            m_big5.emplace(name, QStringDecoder::Flag::Stateless);
            if (m_big5->isValid())
                break;
            m_big5.reset();
        }
    }

    QByteArray operator()(const QByteArray& line)
    {
        if (isAscii(line))
            return line;
        if (!m_big5Throughout && QByteArrayView(line).isValidUtf8()) {
            // A byte-order mark inside the text (two exported files joined
            // into one) is no part of any field; left in, it would make "5"
            // not a number while the message shows a plain 5.
            static const QByteArray bom("\xEF\xBB\xBF", 3);
            return line.contains(bom) ? QByteArray(line).replace(bom, QByteArray()) : line;
        }
        // No Big5 table at all: the ASCII digits and separators still read.
        if (!m_big5)
            return QString::fromLatin1(line).toUtf8();
        return QString(m_big5->decode(line)).toUtf8();
    }

private:
    bool m_big5Throughout;
    std::optional<QStringDecoder> m_big5;
};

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
bool startsRecord(QByteArrayView line, char separator)
{
    return std::any_of(line.begin(), line.end(),
                       [separator](char c) { return c == separator || (c != ' ' && c != '\t'); });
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
                                     QStringLiteral("期"),         QStringLiteral("no"),
                                     QStringLiteral("draw"),       QStringLiteral("drawno"),
                                     QStringLiteral("drawnumber"), QStringLiteral("drawnum") };
    static const QStringList dates { QStringLiteral("日期"), QStringLiteral("開獎日期"),
                                     QStringLiteral("攪珠日期"), QStringLiteral("date"),
                                     QStringLiteral("drawdate") };
    static const QStringList specials { QStringLiteral("特別號碼"), QStringLiteral("特別號"),
                                        QStringLiteral("特別碼"),   QStringLiteral("extranumber"),
                                        QStringLiteral("extra"),    QStringLiteral("specialnumber"),
                                        QStringLiteral("special"),  QStringLiteral("bonusnumber"),
                                        QStringLiteral("bonus"),    QStringLiteral("s") };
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
    // Counted in digits or in Chinese numerals ("第一個", "第一").
    static const char* const numerals[] = { "一", "二", "三", "四", "五", "六" };
    static_assert(std::size(numerals) == kBetSize);
    for (int k = 1; k <= kBetSize; ++k) {
        const QString n = QString::number(k);
        for (const char* form :
             { "winningnumber%1", "winningno%1", "number%1", "no%1", "n%1", "ball%1", "第%1個", "號碼%1",
               "獎號%1", "中獎號碼%1", "第%1個號碼", "第%1個中獎號碼" }) {
            if (name == QString::fromUtf8(form).arg(n))
                return { Role::Number, k };
        }
        const QString numeral = QString::fromUtf8(numerals[k - 1]);
        for (const char* form : { "第%1", "第%1個", "第%1個號碼", "號碼%1" }) {
            if (name == QString::fromUtf8(form).arg(numeral))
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
// different columns; else what it lacks in `fault`.
std::optional<ColumnMap> mapColumns(const Record& caption, DrawCaptionFault& fault)
{
    ColumnMap m;
    std::array<qsizetype, kBetSize> named = noColumns<kBetSize>();
    for (qsizetype i = 0; i < static_cast<qsizetype>(caption.fields.size()); ++i) {
        const NamedRole r = roleOf(normalizedName(caption[i]));
        if (r.role == Role::None && !caption[i].isEmpty() && fault.unknown.size() < kListedUnknownCells)
            fault.unknown.push_back(caption[i]);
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
    if (m.draw < 0)
        fault.missing.push_back(CaptionColumn::DrawNumber);
    if (named[0] < 0)
        fault.missing.push_back(CaptionColumn::FirstNumber);
    if (m.special < 0)
        fault.missing.push_back(CaptionColumn::Special);
    if (!fault.missing.empty())
        return std::nullopt;
    // "Winning Number 1,2,3,4,5,6": the numbers not named follow the first.
    for (std::size_t k = 0; k < m.numbers.size(); ++k)
        m.numbers[k] = named[k] >= 0 ? named[k] : named[0] + static_cast<qsizetype>(k);
    std::vector<qsizetype> seven(m.numbers.begin(), m.numbers.end());
    seven.push_back(m.special);
    std::vector<qsizetype> all = seven;
    all.push_back(m.draw);
    std::sort(all.begin(), all.end());
    if (std::adjacent_find(all.begin(), all.end()) != all.end()) {
        fault.overlapping = true;
        return std::nullopt;
    }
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
    out.draw.setNumbers({ n(0), n(1), n(2), n(3), n(4), n(5) });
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
    // line were dropped with the trailing empty fields: blanks, like any
    // other empty cell.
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
QString recordText(const std::vector<QByteArray>& lines, std::size_t first, std::size_t last)
{
    constexpr qsizetype kMostChars = 200;
    QString text;
    for (std::size_t i = first; i <= last && text.size() < kMostChars; ++i) {
        if (i > first)
            text += QLatin1Char('\n');
        // A few bytes more than characters shown, so that the last
        // character is not cut in two.
        text += QString::fromUtf8(lines[i].left(kMostChars * 4)).left(kMostChars);
    }
    return text.left(kMostChars).trimmed();
}

// A record whose quote stays open for this many lines is taken as a stray
// quote on its first line, so that one cannot hold the rest of the file.
constexpr std::size_t kMostRecordLines = 1000;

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
    if (text.isEmpty())
        return { std::nullopt, DividendNote::Blank };
    // A dash is written where a table marks a division nobody won, like 0.
    if (text == QLatin1String("-") || text == QLatin1String("--") || text == QChar(0x2013)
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

qint64 DrawBytesSource::read(char* to, qint64 most)
{
    const qint64 n = std::min<qint64>(most, m_bytes.size() - m_at);
    std::copy_n(m_bytes.constData() + m_at, n, to);
    m_at += n;
    return n;
}

DrawFile parseDrawFile(const QByteArray& bytes)
{
    DrawBytesSource source(bytes);
    return parseDrawFile(source);
}

DrawFile parseDrawFile(DrawFileSource& source, const DrawFileParseControl& control)
{
    DrawFile file;
    const qint64 size = std::max<qint64>(source.size(), 0);
    qint64 total = size;
    qint64 before = 0; // bytes gone through in an earlier reading
    auto consumed = [&](qint64 done) {
        return !control.progress || control.progress(before + std::min(done, size), total);
    };
    auto stoppedBy = [&file](const LineReader& r) {
        file.sourceFailed = r.failed();
        file.abandoned = r.stopped() && !r.failed();
        return r.stopped();
    };

    // Without a byte-order mark, a first reading weighs the lines that are
    // valid UTF-8 against those that are not.
    bool big5Throughout = false;
    {
        total = 2 * size;
        LineReader scan(source, consumed);
        file.encoding = scan.encoding();
        if (scan.hasByteOrderMark()) {
            total = size;
        } else {
            std::size_t utf8 = 0, other = 0;
            QByteArray line;
            while (scan.next(line)) {
                if (isAscii(line))
                    continue;
                if (QByteArrayView(line).isValidUtf8())
                    ++utf8;
                else
                    ++other;
            }
            if (stoppedBy(scan))
                return file;
            big5Throughout = other > utf8;
            if (big5Throughout)
                file.encoding = DrawFileEncoding::Big5;
            before = size;
            if (!source.rewind()) {
                file.sourceFailed = true;
                return file;
            }
        }
    }
    if (file.encoding != DrawFileEncoding::Utf8 && file.encoding != DrawFileEncoding::Big5
        && !source.rewind()) {
        file.sourceFailed = true;
        return file;
    }
    LineReader lines(source, consumed);
    LineDecoder decode(big5Throughout);

    // A caption has a column per field; a public table has some thirty.
    constexpr qsizetype kMostCaptionFields = 256;
    std::optional<ColumnMap> named;
    bool first = true;
    bool stop = false;
    Record record;
    record.reset(kMostCaptionFields);
    // The lines of the record in progress (one, unless a quote spans lines),
    // in UTF-8; `start` is the number of the first, counted from 0.
    std::vector<QByteArray> held;
    qsizetype start = -1;

    const QTimeZone zone = QTimeZone::systemTimeZone();
    auto lineOf = [&](const Record& r, std::size_t from, std::size_t to) {
        const QString raw = recordText(held, from, to);
        const qsizetype at = start + static_cast<qsizetype>(from);
        const int lineNo = static_cast<int>(std::min<qsizetype>(at + 1, std::numeric_limits<int>::max()));
        return named ? parseNamed(r, *named, lineNo, raw, zone) : parsePositional(r, lineNo, raw, zone);
    };
    auto take = [&](LineResult r) {
        if (r.draw) {
            file.draws.push_back(*r.draw);
            if (file.draws.size() > control.mostDraws) {
                file.tooManyDraws = true;
                stop = true;
            }
        } else if (file.errors.size() < kKeptLineErrors) {
            file.errors.push_back(std::move(*r.error));
        } else {
            ++file.errorsLeftOut;
        }
    };
    auto keepFields = [&named] { return named ? named->lastUsed + 1 : kMostFields; };

    // A record that spans lines holds a quote that was never closed on its
    // line. When it is no draw, it is read again a line at a time, each line
    // as if its quote closed at its end, so one stray quote cannot swallow
    // every draw after it.
    auto lineByLine = [&] {
        const char separator = file.separator.toLatin1();
        for (std::size_t i = 0; i < held.size() && !stop; ++i) {
            if (!startsRecord(held[i], separator))
                continue;
            RecordReader one(separator);
            Record r;
            r.reset(keepFields());
            one.feed(held[i], r);
            one.finish(r);
            if (r.count > 0)
                take(lineOf(r, i, i));
        }
    };

    auto complete = [&] {
        if (record.count == 0)
            return; // separators only
        if (first) {
            first = false;
            if (!hasDigit(record[0])) {
                file.hasHeader = true;
                DrawCaptionFault fault;
                fault.line =
                    static_cast<int>(std::min<qsizetype>(start + 1, std::numeric_limits<int>::max()));
                named = mapColumns(record, fault);
                if (named) {
                    file.layout = DrawColumnLayout::NamedColumns;
                } else {
                    file.captionFault = std::move(fault);
                    stop = true;
                }
                return;
            }
        }
        LineResult r = lineOf(record, 0, held.size() - 1);
        if (r.error && held.size() > 1) {
            lineByLine();
            return;
        }
        take(std::move(r));
    };

    std::optional<RecordReader> reader;
    QByteArray raw;
    for (qsizetype i = 0; !stop && lines.next(raw); ++i) {
        QByteArray line = decode(raw);
        if (!reader) {
            // The separator is the first non-blank line's.
            if (QString::fromUtf8(line).trimmed().isEmpty())
                continue;
            file.separator = pickSeparator(QString::fromUtf8(line));
            reader.emplace(file.separator.toLatin1());
        }
        if (start < 0) {
            if (!startsRecord(line, file.separator.toLatin1()))
                continue;
            start = i;
        }
        held.push_back(line);
        QByteArray& fed = held.back();
        // Every line but the last ended with a line end, and libcsv is told so.
        fed += '\n';
        const bool ended = reader->feed(fed, record);
        fed.chop(1);
        if (ended) {
            complete();
        } else if (held.size() >= kMostRecordLines) {
            lineByLine();
            reader.emplace(file.separator.toLatin1());
        } else {
            continue;
        }
        record.reset(keepFields());
        held.clear();
        start = -1;
    }
    if (stop || stoppedBy(lines))
        return file;
    if (reader && reader->finish(record) && start >= 0)
        complete();
    return file;
}
