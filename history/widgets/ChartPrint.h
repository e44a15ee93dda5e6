// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing a chart the way the grids are printed: painted with QPainter on
// any paged device (a printer, or a PDF file where no printer is
// installed), a bold underlined title line first, the chart under it
// scaled to the page width and kept in proportion, the grids' page footer
// at the bottom. Painted as vectors, so
// a PDF stays sharp at any zoom.
#include <QSize>
#include <QString>

class QGraphicsView;
class QPagedPaintDevice;
class QWidget;

// False when the device cannot be painted on (a PDF path not writable).
bool printChart(QPagedPaintDevice& device, QGraphicsView& chartView, const QString& title);

// Prints through the usual print dialog, or, where no printer is
// installed, offers to save a PDF file instead. Reports failures itself.
// `documentName` names the print job and is the PDF's title; the page's
// title line stands in for it when empty.
void printChartWithDialog(QWidget* owner, QGraphicsView& chartView, const QString& title,
                          const QString& documentName = {});

// The chart as a PNG file of `size` pixels on white, replacing the file
// whole or not at all. False when it cannot be written.
bool saveChartPng(QGraphicsView& chartView, QSize size, const QString& path);

// "存圖": asks where (the "pngDialog" save dialog), saves as above and says
// where the picture went or that the file could not be written.
void saveChartPngWithDialog(QWidget* owner, QGraphicsView& chartView, QSize size);
