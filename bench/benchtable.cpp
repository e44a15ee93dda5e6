// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the JSON output of the benchmark programs into one table: for each
// scenario and size, the program's figure, the reference measured in the
// same run, and their ratio.
//
// A benchmark takes part when its name reads
//   <scenario>/Program/<size…>   and   <scenario>/Reference/<size…>
// (the size part may be empty). With repetitions the median is used, else
// the single run. A program figure without a reference is still listed, with
// no ratio, so nothing measured is hidden. A program figure carrying the
// counter "peak_rss_mb" is listed by that memory (a row of its own when
// the scenario has no reference, else a row beside the time).
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

struct Figure {
    double ms = 0;
    QString shown;
};

struct Row {
    std::optional<Figure> program;
    std::optional<Figure> reference;
    std::optional<double> peakRssMb;
};

double toMilliseconds(double value, const QString& unit)
{
    if (unit == QLatin1String("ns"))
        return value / 1e6;
    if (unit == QLatin1String("us"))
        return value / 1e3;
    if (unit == QLatin1String("s"))
        return value * 1e3;
    return value;
}

QString formatMs(double ms)
{
    if (ms >= 1000)
        return QString::number(ms / 1000, 'f', 2) + QStringLiteral(" s");
    if (ms >= 10)
        return QString::number(ms, 'f', 1) + QStringLiteral(" ms");
    return QString::number(ms, 'f', 2) + QStringLiteral(" ms");
}

// Scenario and size of a name, and which side it is; nothing when the name
// does not follow the Program/Reference convention.
struct NameParts {
    QString scenario;
    QString size;
    bool program = false;
};

std::optional<NameParts> splitName(const QString& fullName)
{
    QStringList parts = fullName.split(QLatin1Char('/'));
    // Google Benchmark appends "real_time" and aggregate suffixes.
    while (!parts.isEmpty()
           && (parts.last() == QLatin1String("real_time") || parts.last() == QLatin1String("process_time")
               || parts.last() == QLatin1String("manual_time")
               || parts.last().startsWith(QLatin1String("iterations:"))
               || parts.last().startsWith(QLatin1String("repeats:"))
               || parts.last().startsWith(QLatin1String("min_time:"))))
        parts.removeLast();
    for (int i = 1; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("Program") || parts[i] == QLatin1String("Reference")) {
            NameParts out;
            out.scenario = parts.mid(0, i).join(QLatin1Char('/'));
            out.size = parts.mid(i + 1).join(QLatin1Char('/'));
            out.program = parts[i] == QLatin1String("Program");
            return out;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: pelorin_benchtable result.json...\n");
        return 2;
    }

    std::vector<std::pair<QString, QString>> order; // (scenario, size) in first-seen order
    std::map<std::pair<QString, QString>, Row> rows;
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        // Google Benchmark writes NaN for an aggregate it cannot compute (the
        // spread of a counter that was 0 in every run), which is not JSON:
        // those values mean nothing here, so they become null.
        QByteArray text = f.readAll();
        text.replace(": NaN", ": null").replace(": -nan", ": null").replace(": nan", ": null");
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError) {
            std::fprintf(stderr, "%s: %s at %d\n", qPrintable(path), qPrintable(error.errorString()),
                         error.offset);
            return 1;
        }
        const QJsonArray benchmarks = document.object().value(QLatin1String("benchmarks")).toArray();
        // With repetitions, prefer the median aggregate over single runs.
        std::map<QString, QJsonObject> chosen;
        std::vector<QString> names;
        for (const QJsonValue& v : benchmarks) {
            const QJsonObject b = v.toObject();
            const QString runName =
                b.value(QLatin1String("run_name")).toString(b.value(QLatin1String("name")).toString());
            const bool aggregate =
                b.value(QLatin1String("run_type")).toString() == QLatin1String("aggregate");
            if (aggregate && b.value(QLatin1String("aggregate_name")).toString() != QLatin1String("median"))
                continue;
            auto it = chosen.find(runName);
            if (it == chosen.end()) {
                names.push_back(runName);
                chosen.emplace(runName, b);
            } else if (aggregate) {
                it->second = b;
            }
        }
        for (const QString& name : names) {
            const QJsonObject b = chosen.at(name);
            const auto parts = splitName(name);
            if (!parts)
                continue;
            const auto key = std::make_pair(parts->scenario, parts->size);
            if (!rows.count(key))
                order.push_back(key);
            Row& row = rows[key];
            const double ms = toMilliseconds(b.value(QLatin1String("real_time")).toDouble(),
                                             b.value(QLatin1String("time_unit")).toString());
            (parts->program ? row.program : row.reference) = Figure { ms, formatMs(ms) };
            if (parts->program && b.contains(QLatin1String("peak_rss_mb")))
                row.peakRssMb = b.value(QLatin1String("peak_rss_mb")).toDouble();
        }
    }

    std::printf("| scenario | size | program | reference | ratio |\n|---|---|---|---|---|\n");
    for (const auto& key : order) {
        const Row& row = rows.at(key);
        // A scenario that measures memory has no time worth showing and no
        // reference: its row is the peak.
        if (row.peakRssMb && !row.reference) {
            std::printf("| %s | %s | %.0f MB peak RSS | – | – |\n", qPrintable(key.first),
                        qPrintable(key.second), *row.peakRssMb);
            continue;
        }
        const QString program = row.program ? row.program->shown : QStringLiteral("–");
        const QString reference = row.reference ? row.reference->shown : QStringLiteral("–");
        QString ratio = QStringLiteral("–");
        if (row.program && row.reference && row.reference->ms > 0)
            ratio = QString::number(row.program->ms / row.reference->ms, 'f', 2);
        std::printf("| %s | %s | %s | %s | %s |\n", qPrintable(key.first), qPrintable(key.second),
                    qPrintable(program), qPrintable(reference), qPrintable(ratio));
        if (row.peakRssMb)
            std::printf("| %s (peak RSS) | %s | %.0f MB | – | – |\n", qPrintable(key.first),
                        qPrintable(key.second), *row.peakRssMb);
    }
    return 0;
}
