#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

// One translation, image-block translation or insight look-up handed to a
// Provider. The language fields form the request's direction.
struct Request
{
    quint64 id = 0;
    QString text;
    QString sourceLanguage;
    QString targetLanguage;
    QString homeLanguage;
    QString otherLanguage;
    bool pinned = false;
    QList<QString> imageBlocks;
    QString formality;
    QJsonObject insight;
    QJsonObject options;
    QString interfaceLanguage;
};
