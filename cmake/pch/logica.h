// Headers that nearly every file of the logic includes, compiled once.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>
