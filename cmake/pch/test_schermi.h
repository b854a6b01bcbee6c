// Headers that nearly every test of the screens includes, compiled once.
#include "schermi.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
