#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A brand picture (the PNG :/assets/brand/<name>.png), scaled to fit `bound`
// when one is given. Read with the built-in decoder alone: letting Qt guess
// the format would load every image plugin to ask each one first.
QImage brandPicture(const QString &name, const QSize &bound = QSize());
