// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartPrint.h"

#include "Fonts.h"
#include "GridPrinter.h"
#include "SaveFileDialog.h"
#include "TYesNoForm.h"

#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>

bool printChart(QPagedPaintDevice& device, QGraphicsView& chartView, const QString& title)
{
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect page = painter.viewport();
    // The program's face, as the grids' title lines.
    QFont font = designFont(24, true);
    font.setUnderline(true);
    font.setPointSize(18);
    painter.setFont(font);
    const QFontMetrics fm(font, &device);
    painter.drawText(QPoint(0, fm.ascent()), title);

    const int top = fm.height() * 2;
    // The footer as on every printout, in the page's 1/96-inch units.
    const double devicePerPixel = device.logicalDpiY() / 96.0;
    const double footer = kPrintFooterHeight * devicePerPixel;
    const QRectF space(0, top, page.width(), page.height() - top - footer);
    const QSizeF source = chartView.viewport()->size();
    const double scale = std::min(space.width() / source.width(), space.height() / source.height());
    const QRectF target(space.topLeft(), source * scale);
    chartView.render(&painter, target, chartView.viewport()->rect());
    painter.save();
    painter.scale(devicePerPixel, devicePerPixel);
    paintPageFooter(painter, QRectF(0, 0, page.width() / devicePerPixel, page.height() / devicePerPixel), 1,
                    1, {});
    painter.restore();
    return painter.end();
}

void printChartWithDialog(QWidget* owner, QGraphicsView& chartView, const QString& title,
                          const QString& documentName)
{
    const QString name = documentName.trimmed().isEmpty() ? title : documentName.trimmed();
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QPrinter printer;
        printer.setDocName(name);
        QPrintDialog dialog(&printer, owner);
        if (dialog.exec() == QDialog::Accepted && !printChart(printer, chartView, title))
            InfoBox(QStringLiteral("無法列印."), owner);
        return;
    }
    const QString path = askFileToWrite(owner,
                                        { "pdfDialog", QStringLiteral("沒有印表機, 存成 PDF 檔案"),
                                          QStringLiteral("pdf"), QStringLiteral("PDF 檔案 (*.pdf)") });
    if (path.isEmpty())
        return;
    // A new PDF replaces the old one only when complete.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QPdfWriter writer(&file);
        writer.setTitle(name);
        written = printChart(writer, chartView, title);
    }
    if (!written || !file.commit()) {
        file.cancelWriting();
        InfoBox(QStringLiteral("無法寫入檔案 %1.").arg(path), owner);
        return;
    }
    InfoBox(QStringLiteral("已存到 %1").arg(QFileInfo(path).absoluteFilePath()), owner);
}

bool saveChartPng(QGraphicsView& chartView, QSize size, const QString& path)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        chartView.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), chartView.viewport()->rect());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "PNG"))
        return false;
    return file.commit();
}

void saveChartPngWithDialog(QWidget* owner, QGraphicsView& chartView, QSize size)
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
