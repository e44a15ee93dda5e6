// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart off the screen: painted into a picture file or onto a printed
// page at the size it is given there.
//
// The chart is laid out afresh for that size (axes, legend and bars take
// the room as they would in a window of that size) and painted from its
// scene, then given back its size on the screen. Scaling the on-screen
// picture instead would keep the window's proportions: a chart half as
// high as it is wide on screen filled the top of a picture and left the
// rest of it white.
#include <QSize>
#include <QSizeF>
#include <QString>

class QChart;
class QChartView;
class QPainter;
class QRectF;
class QWidget;

// Paints `chart` into `target` (in the painter's coordinates), laid out
// for a size of `layoutSize` (the target's own size when empty) and scaled
// from there: a larger layout size makes its texts smaller beside the bars.
// Without its title when `withTitle` is false, for a page whose own title
// line already names it.
void paintChartAt(QChart& chart, QPainter& painter, const QRectF& target, QSizeF layoutSize = {},
                  bool withTitle = true);

// The chart as a PNG file of `size` pixels on white, laid out for that
// size, replacing the file whole or not at all. False when it cannot be
// written.
bool saveChartPng(QChartView& chartView, QSize size, const QString& path);

// "存圖": asks where (the "pngDialog" save dialog), saves as above and says
// where the picture went or that the file could not be written.
void saveChartPngWithDialog(QWidget* owner, QChartView& chartView, QSize size);
