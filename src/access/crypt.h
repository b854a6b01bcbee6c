#pragma once
// Scrambling of the stored password: hex pairs, a running 16-bit key fed with
// the scrambled byte.
#include <QString>
#include <optional>

QString EncodePassword(const QString &testo);
// nullopt when a pair is not a hexadecimal number; a last odd digit is ignored.
std::optional<QString> DecodePassword(const QString &testo);
