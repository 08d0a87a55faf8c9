#pragma once
// QML warnings go through the program's message handler (and so into the log), except the
// failures of channel logos and posters: a provider's missing images are no fault of the
// program, and one line each would bury the terminal.

class QQmlEngine;

void forwardQmlWarnings(QQmlEngine *engine);
