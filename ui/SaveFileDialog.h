#pragma once
// Asking where to write a file: a save dialog that adds the default suffix
// and asks nothing itself, then, when the file exists, the program's own
// question "檔案存在, 取代它嗎?".
#include <QString>

class QWidget;

struct SaveFileQuestion {
    const char* objectName = nullptr;
    QString title; // empty: the platform's own
    QString suffix;
    QString filter;
};

// The chosen path; empty when the dialog was cancelled or replacing the
// existing file declined.
QString askFileToWrite(QWidget* owner, const SaveFileQuestion& question);
