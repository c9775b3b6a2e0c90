#include "learning/model/wordlists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <hunspell.hxx>

#include <atomic>
#include <mutex>

namespace Learning {

namespace {

struct SharedList
{
    const char *language;
    const char *name;
    // A word any whole list of the language holds.
    const char *probe;
    std::once_flag loaded;
    std::unique_ptr<WordList> list;
    std::atomic<bool> ready{false};
};

// Never freed: a list still loading on a worker thread may outlive static destruction.
SharedList *sharedList(const QString &language)
{
    static auto *lists = new SharedList[2]{{"en", "en_US", "the", {}, {}, {}}, {"de", "de_DE", "und", {}, {}, {}}};
    const QString part = language.section(QLatin1Char('-'), 0, 0);
    for (SharedList *list = lists; list != lists + 2; ++list) {
        if (part == QLatin1String(list->language))
            return list;
    }
    return nullptr;
}

// Hunspell locks nothing; the GUI thread and a loading worker may meet here.
std::mutex &spellerLock()
{
    static std::mutex lock;
    return lock;
}

QString &folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString capitalisedWord(const QString &word)
{
    const QList<uint> points = word.toUcs4();
    if (points.isEmpty())
        return word;
    const char32_t first = QChar::toUpper(char32_t(points.first()));
    return QString::fromUcs4(&first, 1) + QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + 1,
                                                            points.size() - 1);
}

WordList::WordList(std::unique_ptr<Hunspell> speller) : m_speller(std::move(speller)) { }

WordList::~WordList() = default;

std::unique_ptr<WordList> WordList::load(const QString &folder, const QString &name)
{
    const QString affix = QDir(folder).filePath(name + QStringLiteral(".aff"));
    const QString words = QDir(folder).filePath(name + QStringLiteral(".dic"));
    if (!QFileInfo(affix).isFile() || !QFileInfo(words).isFile()) {
        qWarning("Word list %s is missing from %s", qPrintable(name), qPrintable(QDir::toNativeSeparators(folder)));
        return nullptr;
    }
    auto speller = std::make_unique<Hunspell>(QFile::encodeName(affix).constData(), QFile::encodeName(words).constData());
    // The shipped lists are UTF-8; a list in another encoding would read our words wrongly.
    if (speller->get_dict_encoding() != "UTF-8") {
        qWarning("Word list %s is not in UTF-8", qPrintable(name));
        return nullptr;
    }
    return std::unique_ptr<WordList>(new WordList(std::move(speller)));
}

bool WordList::contains(const QString &word) const
{
    return entry(word) != Entry::Unknown;
}

WordList::Entry WordList::entry(const QString &word) const
{
    int info = 0;
    const std::lock_guard<std::mutex> guard(spellerLock());
    if (!m_speller->spell(word.toStdString(), &info))
        return Entry::Unknown;
    return (info & SPELL_COMPOUND) ? Entry::Compound : Entry::Word;
}

void setWordListFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString wordListFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    if (QCoreApplication::instance()) {
        const QString folder = QCoreApplication::applicationDirPath();
        if (folder.endsWith(QLatin1String("/Contents/MacOS")))
            return QDir::cleanPath(folder + QStringLiteral("/../Resources/dictionaries"));
    }
    return QStringLiteral(SARVEL_WORD_LISTS);
}

namespace {

const WordList *loadedList(SharedList &shared, const QString &folder)
{
    std::call_once(shared.loaded, [&shared, &folder] {
        shared.list = WordList::load(folder, QString::fromLatin1(shared.name));
        // An empty or unreadable .dic loads silently and knows no word, which
        // would make every near-miss a slip.
        if (shared.list && !shared.list->contains(QString::fromLatin1(shared.probe))) {
            qWarning("Word list %s in %s could not be read", shared.name, qPrintable(QDir::toNativeSeparators(folder)));
            shared.list.reset();
        }
        shared.ready = true;
    });
    return shared.list.get();
}

} // namespace

const WordList *wordList(const QString &language)
{
    SharedList *shared = sharedList(language);
    if (!shared)
        return nullptr;
    if (shared->ready)
        return shared->list.get();
    return loadedList(*shared, wordListFolder());
}

void prepareWordList(const QString &language)
{
    SharedList *shared = sharedList(language);
    if (!shared || shared->ready)
        return;
    // The folder is found here: the application object belongs to this thread.
    QThreadPool::globalInstance()->start([shared, folder = wordListFolder()] { loadedList(*shared, folder); });
}

bool dictionaryWord(const QString &word, const QString &language)
{
    const WordList *list = wordList(language);
    if (!list || word.isEmpty())
        return false;
    // Also with a capital first letter, not the other way round: German nouns,
    // days and names are typed in lower case too.
    return list->contains(word) || list->contains(capitalisedWord(word));
}

} // namespace Learning
