#pragma once
// Warnings and errors of the whole program, kept in a small rotating file that a user can send
// to support. Every line is scrubbed of passwords, account links and PINs before it is written,
// to the file and to the terminal alike.

#include <QString>

namespace applog {

// The line with its secrets replaced by "•••": the user part of links (user:password@), the
// values of account and PIN query parameters (username, password, pin, token…), the two account
// segments of Xtream Codes stream paths (/live/<user>/<password>/…) and "password"/"pin" values
// written as key: value or "key": "value".
QString scrubbed(const QString &line);

} // namespace applog

class AppLog {
public:
    static constexpr qint64 kMaxBytes = 512 * 1024; // a file past this size is rotated
    static constexpr int kOldFiles = 3;             // kavrin4k.1.log (newest) … kavrin4k.3.log

    // The application data folder + "/logs".
    static QString defaultFolder();
    // Sends warnings, errors and fatal messages (scrubbed) to kavrin4k.log in `folder`, and every
    // message (scrubbed) on to the handler that was there before, which prints to the terminal.
    static void install(const QString &folder = defaultFolder(), qint64 maxBytes = kMaxBytes);
    // Puts the previous handler back and closes the file.
    static void uninstall();
    // The file written now: in the installed folder, else in the default one.
    static QString filePath();
};
