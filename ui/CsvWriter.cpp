#include "CsvWriter.h"

#include "GridTable.h"

#include <QSaveFile>
#include <QStringEncoder>

#include <functional>

namespace {

// Text is gathered into chunks of about this many characters and encoded a
// chunk at a time: few encoder calls, and bounded memory for any grid.
constexpr qsizetype kChunkChars = 1 << 16;

class Big5Sink {
public:
    explicit Big5Sink(std::function<bool(const QByteArray&)> write)
        : m_write(std::move(write))
    {
        m_text.reserve(kChunkChars + 1024);
    }

    QString& text() { return m_text; }
    qint64 unencodable() const { return m_unencodable; }

    bool flushIfFull() { return m_text.size() >= kChunkChars ? flush() : true; }

    bool flush()
    {
        if (m_text.isEmpty())
            return true;
        // ICU's "Big5" is Microsoft's code page 950 (euro sign included),
        // writing "?" for what it cannot hold.
        QStringEncoder big5("Big5");
        QByteArray bytes = big5.isValid() ? QByteArray(big5.encode(m_text)) : QByteArray();
        if (!big5.isValid() || big5.hasError())
            bytes = encodeCounting();
        m_text.clear();
        return m_write(bytes);
    }

private:
    // The slow way, only for chunks that hold a character Big5 lacks: one
    // character at a time, so each "?" is counted.
    QByteArray encodeCounting()
    {
        QByteArray out;
        out.reserve(m_text.size() * 2);
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            const QChar c = m_text[i];
            if (c.unicode() < 0x80) {
                out.append(static_cast<char>(c.unicode()));
                continue;
            }
            qsizetype length = 1;
            if (c.isHighSurrogate() && i + 1 < m_text.size() && m_text[i + 1].isLowSurrogate())
                length = 2;
            QStringEncoder big5("Big5");
            const QByteArray one = big5.isValid() ? QByteArray(big5.encode(QStringView(m_text).mid(i, length)))
                                                  : QByteArray();
            if (!big5.isValid() || big5.hasError() || one.isEmpty()) {
                out.append('?');
                ++m_unencodable;
            } else {
                out.append(one);
            }
            i += length - 1;
        }
        return out;
    }

    std::function<bool(const QByteArray&)> m_write;
    QString m_text;
    qint64 m_unencodable = 0;
};

bool writeCsv(const CsvContent& content, Big5Sink& sink)
{
    static const QString crlf = QStringLiteral("\r\n");
    static const QString comma = QStringLiteral(",");
    QString& out = sink.text();
    for (const QString& line : content.titleLines) {
        out += line;
        out += crlf;
    }
    const GridTable& table = content.table;
    const int rows = table.rowCount();
    const int columns = table.columnCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            QString text = table.text(r, c);
            text.remove(QLatin1Char(','));
            if (c > 0)
                out += comma;
            if (content.marks && r > 0 && c > 0 && table.marker(r, c).toInt() > 0) {
                out += QLatin1String("* ");
                out += text;
                out += QLatin1String(" *");
            } else {
                out += text;
            }
        }
        out += crlf;
        if (!sink.flushIfFull())
            return false;
    }
    return sink.flush();
}

} // namespace

QByteArray csvBytes(const CsvContent& content, qint64* unencodable)
{
    QByteArray all;
    Big5Sink sink([&all](const QByteArray& bytes) {
        all.append(bytes);
        return true;
    });
    writeCsv(content, sink);
    if (unencodable)
        *unencodable = sink.unencodable();
    return all;
}

CsvSaveResult saveCsvFile(const QString& path, const CsvContent& content)
{
    CsvSaveResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.failure = CsvSaveResult::Failure::Create;
        result.detail = file.errorString();
        return result;
    }
    Big5Sink sink([&file](const QByteArray& bytes) { return file.write(bytes) == bytes.size(); });
    const bool written = writeCsv(content, sink);
    result.unencodable = sink.unencodable();
    if (!written) {
        result.failure = CsvSaveResult::Failure::Write;
        result.detail = file.errorString();
        file.cancelWriting();
        return result;
    }
    // commit() flushes, syncs and renames; only then is the old file gone.
    if (!file.commit()) {
        result.failure = file.error() == QFileDevice::RenameError ? CsvSaveResult::Failure::Replace
                                                                  : CsvSaveResult::Failure::Write;
        result.detail = file.errorString();
    }
    return result;
}
