#pragma once
// Texts cross between the byte strings of the converters and Qt here only.

#include <QFile>
#include <QString>

#include <string>

namespace quorvel {

inline QString ToQt(const std::string& text) { return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string FromQt(const QString& text) { return text.toLocal8Bit().toStdString(); }

// File names keep the bytes the system gave them.
inline QString PathToQt(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
inline std::string PathFromQt(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace quorvel
