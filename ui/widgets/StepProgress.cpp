// SPDX-License-Identifier: GPL-3.0-or-later
#include "StepProgress.h"

#include <QProgressDialog>

#include <algorithm>
#include <limits>

namespace {

// Marks the dialogs makeStepProgress made, among any other progress dialog.
constexpr char kStepProperty[] = "pelorinStep";

int barValue(std::size_t n)
{
    return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

} // namespace

std::unique_ptr<QProgressDialog> makeStepProgress(QWidget* owner, const QString& objectName,
                                                  const QString& title, const QString& text,
                                                  const QString& cancel, std::size_t maximum)
{
    auto progress = std::make_unique<QProgressDialog>(text, cancel, 0, barValue(maximum), owner);
    progress->setObjectName(objectName);
    progress->setProperty(kStepProperty, true);
    progress->setWindowTitle(title);
    if (cancel.isEmpty())
        progress->setCancelButton(nullptr);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(kProgressDelayMs);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // The first value starts the clock of the delay.
    progress->setValue(0);
    return progress;
}

bool stepGoesOn(QProgressDialog& progress, std::size_t done)
{
    if (progress.wasCanceled())
        return false;
    progress.setValue(barValue(done));
    return !progress.wasCanceled();
}

bool stepRunningIn(const QWidget* window)
{
    const auto dialogs = window->findChildren<QProgressDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(),
                       [](const QProgressDialog* d) { return d->property(kStepProperty).toBool(); });
}
