#include "DrawFileParser.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

constexpr int kNumbersPerDraw = 7;
constexpr int kLowestNumber = 1;
constexpr int kHighestNumber = 50;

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
    for (const char* name : {"cp950", "Big5"}) {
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

QChar pickSeparator(const QString& line)
{
    const std::array<QChar, 3> candidates{QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    QChar best = candidates[0];
    qsizetype bestCount = line.count(best);
    for (QChar c : candidates) {
        const qsizetype n = line.count(c);
        if (n > bestCount) {
            best = c;
            bestCount = n;
        }
    }
    return best;
}

QStringView cleanField(QStringView field)
{
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2).trimmed();
    return field;
}

// The most fields a draw line holds: draw number, date, seven numbers.
constexpr qsizetype kMostFields = kNumbersPerDraw + 2;

// The cleaned fields of a line without its trailing empty ones; `count` is
// their number. Of a line with more, only the first kMostFields are kept:
// one line of millions of separators (a wrongly chosen file) is counted,
// never turned into millions of strings.
QStringList splitFields(QStringView line, QChar separator, qsizetype& count)
{
    QStringList fields;
    qsizetype seen = 0;
    count = 0;
    for (const QStringView token : qTokenize(line, separator)) {
        ++seen;
        const QStringView field = cleanField(token);
        if (!field.isEmpty())
            count = seen;
        if (seen <= kMostFields)
            fields.append(field.toString());
    }
    fields.resize(std::min(count, fields.size()));
    return fields;
}

bool hasDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool allDigits(QStringView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// An optional sign and ASCII digits, nothing else. Values too long for any
// field come back as a number out of every range rather than as "not whole".
// (Checked by hand: it runs eight times per line of files of many thousand lines.)
std::optional<long long> wholeNumber(QStringView text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = negative || text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
    if (!allDigits(digits))
        return std::nullopt;
    constexpr long long kTooLarge = 1'000'000'000LL;
    long long v = 0;
    for (QChar c : digits) {
        v = v * 10 + (c.unicode() - '0');
        if (v >= kTooLarge)
            break;
    }
    return negative ? -v : v;
}

// "第 123 期" -> "123"; "24/123" -> "123".
QStringView drawNumberText(QStringView text)
{
    if (text.startsWith(QStringLiteral("第")) && text.endsWith(QStringLiteral("期")))
        text = text.mid(1, text.size() - 2).trimmed();
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash > 0) {
        const QStringView year = text.left(slash).trimmed();
        const QStringView number = text.mid(slash + 1).trimmed();
        if (allDigits(year) && allDigits(number))
            return number;
    }
    return text;
}

struct LineResult {
    std::optional<FileDraw> draw;
    std::optional<DrawLineError> error;
};

LineResult parseLine(const QStringList& fields, qsizetype fieldCount, int lineNo, const QString& rawLine)
{
    auto fail = [lineNo](DrawLineFault fault, int detail, const QString& text) {
        return LineResult{std::nullopt, DrawLineError{lineNo, fault, detail, text}};
    };
    const int count = static_cast<int>(std::min<qsizetype>(fieldCount, std::numeric_limits<int>::max()));
    if (count != kNumbersPerDraw + 1 && count != kNumbersPerDraw + 2)
        return fail(DrawLineFault::FieldCount, count, rawLine.trimmed());

    FileDraw out;
    out.line = lineNo;
    const auto no = wholeNumber(drawNumberText(fields[0]));
    if (!no)
        return fail(DrawLineFault::DrawNumberNotWhole, 0, fields[0]);
    if (!isDrawNo(*no))
        return fail(DrawLineFault::DrawNumberRange, 0, fields[0]);
    out.draw.no = static_cast<std::int16_t>(*no);

    int first = 1;
    if (count == kNumbersPerDraw + 2) {
        out.date = parseDrawDate(fields[1]);
        if (!out.date.isValid())
            return fail(DrawLineFault::DateInvalid, 0, fields[1]);
        first = 2;
    }

    std::array<int, kNumbersPerDraw> numbers{};
    for (int i = 0; i < kNumbersPerDraw; ++i) {
        const QString& f = fields[first + i];
        const auto v = wholeNumber(f);
        if (!v)
            return fail(DrawLineFault::NumberNotWhole, i + 1, f);
        if (*v < kLowestNumber || *v > kHighestNumber)
            return fail(DrawLineFault::NumberRange, i + 1, f);
        numbers[static_cast<std::size_t>(i)] = static_cast<int>(*v);
    }
    for (int i = 1; i < kNumbersPerDraw; ++i) {
        for (int j = 0; j < i; ++j) {
            if (numbers[static_cast<std::size_t>(i)] == numbers[static_cast<std::size_t>(j)])
                return fail(DrawLineFault::NumbersRepeated, i + 1, fields[first + i]);
        }
    }
    auto n = [&numbers](int i) { return static_cast<std::int8_t>(numbers[static_cast<std::size_t>(i)]); };
    out.draw.m1 = n(0);
    out.draw.m2 = n(1);
    out.draw.m3 = n(2);
    out.draw.m4 = n(3);
    out.draw.m5 = n(4);
    out.draw.m6 = n(5);
    out.draw.special = n(6);
    return LineResult{out, std::nullopt};
}

} // namespace

QDate parseDrawDate(const QString& text)
{
    static const QRegularExpression yearFirst(QStringLiteral("^([0-9]{4})([-/])([0-9]{1,2})\\2([0-9]{1,2})$"));
    static const QRegularExpression dayFirst(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    if (const auto m = yearFirst.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (const auto m = dayFirst.match(text); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return {};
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
    bool first = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int lineNo = static_cast<int>(i) + 1;
        if (line.trimmed().isEmpty())
            continue;
        if (first) {
            file.separator = pickSeparator(line);
        }
        qsizetype count = 0;
        const QStringList fields = splitFields(line, file.separator, count);
        if (count == 0)
            continue; // separators only
        if (first) {
            first = false;
            if (!hasDigit(fields[0])) {
                file.hasHeader = true;
                continue;
            }
        }
        LineResult r = parseLine(fields, count, lineNo, line);
        if (r.draw)
            file.draws.push_back(*r.draw);
        else
            file.errors.push_back(*r.error);
    }
    return file;
}
