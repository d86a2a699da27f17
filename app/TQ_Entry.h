// Pieces of the program entry that are worth calling on their own: the main
// window's placement, the restart status and the guard against codec failures.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

// Event-loop status that asks for a restart.
constexpr int kRestartStatus = 773;
// Status after a codec or buffer failure ended the program.
constexpr int kCodecFailureStatus = 2;

// Minimum size 1024x600 and size 1124x700.
void sizeMainWindow(QWidget *window);
// One eighth of the free desktop space from the top left.
void placeMainWindow(QWidget *window);

// 773 becomes 0, after starting a new copy when autoRunning is on; any other
// status is passed on.
int statusAfterEventLoop(int status, bool autoRunning, const std::function<void()> &startNewCopy);

// Runs body; a text exception (a codec or frame buffer that could not be made)
// is shown in a message box and gives kCodecFailureStatus.
int runCatchingCodecFailures(const std::function<int()> &body);

// Writes each message as a line to "log_veldanor.txt" in the working directory:
// type, place, text and local time. The client does not install it; a
// diagnostic build may, with qInstallMessageHandler.
void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
