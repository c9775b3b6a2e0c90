// Writes the sealed history file over and over for the kill test: each state is
// "state <n>" padded to a fixed size, and <n> is printed once it is on disk.
#include "core/historystore.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

QByteArray payload(int n)
{
    QByteArray bytes = "state " + QByteArray::number(n) + '\n';
    bytes.append(QByteArray(512 * 1024 - bytes.size(), char('a' + n % 26)));
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    HistoryStore::setDirectory(QFile::decodeName(argv[1]));
    const QString path = HistoryStore::directory() + QStringLiteral("/history.bin");
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 0;; ++n) {
        if (!HistoryStore::write(path, payload(n)))
            return 1;
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
