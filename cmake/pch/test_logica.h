// Headers that nearly every test of the logic includes, compiled once.
#include "logica.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
