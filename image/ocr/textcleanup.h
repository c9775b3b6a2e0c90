#pragma once

#include "image/imageblock.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace Ocr {

// The words of the text line being collected, in picture pixels.
struct LineState
{
    QList<QRectF> symbolRects;
    QRectF lineRect;
    QList<QString> words;
    QList<QRectF> wordRects;
    QList<float> confidences;
    QRectF accentRect;
    double confidenceSum = 0;
    int weight = 0;
    bool uncertain = false;
};

// Filters the line's words and appends at most one block and one heading
// candidate; the line is emptied afterwards.
void finishLine(LineState& line, QList<ImageBlock>& headingCandidates, QList<ImageBlock>& blocks,
    const QImage& picture, bool quick);
// Orders the blocks, drops implausible ones, joins paragraphs, tightens CJK
// blocks and attaches the clock-time boxes.
void finishBlocks(QList<ImageBlock>& blocks, const QImage& picture, bool sparse);

// Accent-insensitive, case-folded comparison key.
QString foldText(const QString& text);
bool hasLetterOrDigit(const QString& text);
bool onlyLatinLetters(const QString& text);
bool isClockTime(const ImageBlock& block);
bool isLetter(QChar c);
bool isAlphanumeric(QChar c);
int alphanumerics(const QString& text);

} // namespace Ocr
