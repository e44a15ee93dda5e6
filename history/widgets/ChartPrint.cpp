// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartPrint.h"

#include "SaveFileDialog.h"
#include "TYesNoForm.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

void paintChartAt(QChart& chart, QPainter& painter, const QRectF& target, QSizeF layoutSize, bool withTitle)
{
    if (layoutSize.isEmpty())
        layoutSize = target.size();
    // Size and title are kept to be put back at the end. The title is cleared before the resize,
    // so that the new layout leaves no room for it.
    const QSizeF onScreen = chart.size();
    const QString title = chart.title();
    if (!withTitle)
        chart.setTitle(QString());
    // The chart's layout follows its size at once: axes, legend, plot area
    // and the items placed by plotAreaChanged are where this size puts them
    // when the scene is painted below.
    chart.resize(layoutSize);
    // A layout of 800 × 400 painted into 400 × 400 is halved to 400 × 200, keeping its
    // proportions. A chart in no scene paints nothing, but its title and size are still restored.
    if (QGraphicsScene* scene = chart.scene())
        scene->render(&painter, target, QRectF(chart.pos(), layoutSize), Qt::KeepAspectRatio);
    chart.setTitle(title);
    chart.resize(onScreen);
}

bool saveChartPng(QChartView& chartView, QSize size, const QString& path)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new image's pixels are undefined until filled.
    image.fill(Qt::white);
    if (QChart* chart = chartView.chart()) {
        // Lives only in this block, so painting has ended before the image is saved.
        QPainter painter(&image);
        painter.setRenderHints(chartView.renderHints());
        paintChartAt(*chart, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // QSaveFile replaces the target only in commit(); an early return leaves an existing file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "PNG"))
        return false;
    return file.commit();
}

void saveChartPngWithDialog(QWidget* owner, QChartView& chartView, QSize size)
{
    const QString path = askFileToWrite(
        owner,
        { "pngDialog", QStringLiteral("存圖"), QStringLiteral("png"), QStringLiteral("PNG 圖檔 (*.png)") });
    if (path.isEmpty())
        return;
    if (saveChartPng(chartView, size, path))
        InfoBox(QStringLiteral("圖表已存到 %1").arg(path), owner);
    else
        InfoBox(QStringLiteral("無法寫入檔案 %1.").arg(path), owner);
}
