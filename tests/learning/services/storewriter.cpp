// Saves the learner store over and over until killed: the kill test starts it
// and stops it at random moments. Arguments: the store, then the two contents.
#include "learning/services/learnerstore.h"

#include <QFile>
#include <QString>

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    QFile first(QString::fromLocal8Bit(argv[2]));
    QFile second(QString::fromLocal8Bit(argv[3]));
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray contents[2] = {first.readAll(), second.readAll()};
    const QString path = QString::fromLocal8Bit(argv[1]);
    for (quint64 round = 0;; ++round) {
        if (!LearnerStore::write(path, contents[round & 1]))
            return 1;
    }
}
