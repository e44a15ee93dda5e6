// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvWriter.h"

#include "SystemErrorText.h"

#include "GridTable.h"

#include <QSaveFile>
#include <QStringEncoder>

#include <functional>

namespace {

// Cell texts are gathered into chunks of about this many characters and
// encoded a chunk at a time (few encoder calls); bytes, whether encoded or
// written straight by the grid, go out in blocks of about this many bytes
// (few system calls). Memory stays bounded for any grid.
constexpr qsizetype kChunkChars = 1 << 16;
constexpr qsizetype kBlockBytes = 1 << 20;

// Keeps the file's order while mixing the two ways a line arrives: text
// waiting to be encoded is always encoded before bytes are added after it.
class Big5Out {
public:
    explicit Big5Out(std::function<bool(const QByteArray&)> write)
        : m_write(std::move(write))
    {
        m_text.reserve(kChunkChars + 1024);
        m_bytes.reserve(kBlockBytes + 4096);
    }

    QString& text() { return m_text; }
    QByteArray& bytes()
    {
        encodeText();
        return m_bytes;
    }
    qint64 unencodable() const { return m_unencodable; }

    bool flushIfFull()
    {
        if (m_text.size() >= kChunkChars)
            encodeText();
        return m_bytes.size() >= kBlockBytes ? writeBytes() : true;
    }

    bool flush()
    {
        encodeText();
        return writeBytes();
    }

private:
    void encodeText()
    {
        if (m_text.isEmpty())
            return;
        // ICU's "Big5" is Microsoft's code page 950 (euro sign included),
        // writing "?" for what it cannot hold.
        QStringEncoder big5("Big5");
        const QByteArray bytes = big5.isValid() ? QByteArray(big5.encode(m_text)) : QByteArray();
        if (big5.isValid() && !big5.hasError())
            m_bytes += bytes;
        else
            encodeCounting();
        m_text.resize(0);
    }

    // The slow way, only for chunks that hold a character Big5 lacks: one
    // character at a time, so each "?" is counted.
    void encodeCounting()
    {
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            const QChar c = m_text[i];
            if (c.unicode() < 0x80) {
                m_bytes.append(static_cast<char>(c.unicode()));
                continue;
            }
            qsizetype length = 1;
            if (c.isHighSurrogate() && i + 1 < m_text.size() && m_text[i + 1].isLowSurrogate())
                length = 2;
            QStringEncoder big5("Big5");
            const QByteArray one =
                big5.isValid() ? QByteArray(big5.encode(QStringView(m_text).mid(i, length))) : QByteArray();
            if (!big5.isValid() || big5.hasError() || one.isEmpty()) {
                m_bytes.append('?');
                ++m_unencodable;
            } else {
                m_bytes.append(one);
            }
            i += length - 1;
        }
    }

    bool writeBytes()
    {
        if (m_bytes.isEmpty())
            return true;
        const bool written = m_write(m_bytes);
        m_bytes.resize(0); // keeps the block's memory for the next one
        return written;
    }

    std::function<bool(const QByteArray&)> m_write;
    QString m_text;
    QByteArray m_bytes;
    qint64 m_unencodable = 0;
};

void appendCells(const GridTable& table, int r, bool marks, QString& out)
{
    const int columns = table.columnCount();
    for (int c = 0; c < columns; ++c) {
        QString text = table.text(r, c);
        text.remove(QLatin1Char(','));
        if (c > 0)
            out += QLatin1Char(',');
        if (marks && r > 0 && c > 0 && table.marker(r, c).toInt() > 0) {
            out += QLatin1String("* ");
            out += text;
            out += QLatin1String(" *");
        } else {
            out += text;
        }
    }
    out += QLatin1String("\r\n");
}

// A data row the grid writes itself, when it can: straight into the block,
// or, while text waits to be encoded before it, by way of a line of its own.
bool appendLine(const GridTable& table, int r, bool marks, Big5Out& out)
{
    if (out.text().isEmpty()) {
        if (!table.appendCsvLine(r, marks, out.bytes()))
            return false;
    } else {
        QByteArray line;
        if (!table.appendCsvLine(r, marks, line))
            return false;
        out.bytes() += line;
    }
    return true;
}

enum class Written { All, Failed, Stopped };

Written writeCsv(const CsvContent& content, Big5Out& out)
{
    for (const QString& line : content.titleLines) {
        out.text() += line;
        out.text() += QLatin1String("\r\n");
    }
    const GridTable& table = content.table;
    const int rows = table.rowCount();
    for (int r = 0; r < rows; ++r) {
        if (r == 0 || !appendLine(table, r, content.marks, out))
            appendCells(table, r, content.marks, out.text());
        if (!out.flushIfFull())
            return Written::Failed;
        if (content.progress && (r + 1) % CsvContent::kProgressRows == 0 && !content.progress(r + 1, rows))
            return Written::Stopped;
    }
    return out.flush() ? Written::All : Written::Failed;
}

} // namespace

QByteArray csvBytes(const CsvContent& content, qint64* unencodable)
{
    QByteArray all;
    Big5Out out([&all](const QByteArray& bytes) {
        all.append(bytes);
        return true;
    });
    writeCsv(content, out);
    if (unencodable)
        *unencodable = out.unencodable();
    return all;
}

CsvSaveResult saveCsvFile(const QString& path, const CsvContent& content)
{
    CsvSaveResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.failure = CsvSaveResult::Failure::Create;
        result.detail = systemErrorText(file.errorString());
        return result;
    }
    // A short write is not yet a failure: the device may take the rest on
    // the next call, and if it cannot, that call is the one that records
    // why (a short count alone leaves the error text empty).
    Big5Out out([&file](const QByteArray& bytes) {
        const char* data = bytes.constData();
        qint64 left = bytes.size();
        while (left > 0) {
            const qint64 written = file.write(data, left);
            if (written <= 0)
                return false;
            data += written;
            left -= written;
        }
        return true;
    });
    const Written written = writeCsv(content, out);
    result.unencodable = out.unencodable();
    if (written == Written::Stopped) {
        result.failure = CsvSaveResult::Failure::Cancelled;
        file.cancelWriting();
        return result;
    }
    if (written == Written::Failed) {
        result.failure = CsvSaveResult::Failure::Write;
        result.detail = systemErrorText(file.errorString());
        file.cancelWriting();
        return result;
    }
    // Flushed here rather than inside commit(): commit() closes the file,
    // and closing forgets why a write failed ("Unknown error" instead of
    // "No space left on device").
    if (!file.flush()) {
        result.failure = CsvSaveResult::Failure::Write;
        result.detail = systemErrorText(file.errorString());
        file.cancelWriting();
        return result;
    }
    // commit() syncs and renames; only then is the old file gone.
    if (!file.commit()) {
        result.failure = file.error() == QFileDevice::RenameError ? CsvSaveResult::Failure::Replace
                                                                  : CsvSaveResult::Failure::Write;
        result.detail = systemErrorText(file.errorString());
    }
    return result;
}
