// SPDX-License-Identifier: MIT
#pragma once
// Texts cross between the byte strings of the converters and Qt here only.

#include <QFile>
#include <QString>
#include <QUrl>

#include <string>

namespace quorvel {

inline QString ToQt(const std::string& text) { return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string FromQt(const QString& text) { return text.toLocal8Bit().toStdString(); }

// File names keep the bytes the system gave them.
inline QString PathToQt(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
inline std::string PathFromQt(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The bytes of a local file's address, percent escapes and all: decoding it
// to text first would turn a name that is not UTF-8 into replacement marks.
// A host name comes first as "//host", as QUrl::toLocalFile gives it.
inline std::string LocalFilePath(const QUrl& url) {
    const std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    return url.host().isEmpty() ? path : "//" + FromQt(url.host()) + path;
}

}  // namespace quorvel
