#pragma once

#include <QString>

#include <memory>

class Hunspell;

// The shipped English and German word lists (Hunspell dictionaries), read from
// the bundle's resources, each loaded once on first use.
namespace Learning {

class WordList
{
public:
    // The list "name" (such as "de_DE") of folder; null when its files are missing.
    static std::unique_ptr<WordList> load(const QString &folder, const QString &name);
    ~WordList();

    // How the list knows a word: not at all, only built as a compound of its
    // words ("Osterreich" as Oster + Reich), or as a word of its own.
    enum class Entry { Unknown, Compound, Word };

    // Whether the list knows word as written.
    bool contains(const QString &word) const;
    Entry entry(const QString &word) const;

private:
    explicit WordList(std::unique_ptr<Hunspell> speller);
    std::unique_ptr<Hunspell> m_speller;
};

// Where the lists are read from: the bundle's Resources/dictionaries, or the
// build's copy for a program run outside the bundle (tests, benchmarks).
QString wordListFolder();

// For tests: reads the lists from folder instead. Only lists not yet loaded
// follow, so a test calls it before anything is judged.
void setWordListFolder(const QString &folder);

// The list of an answer language ("en", "de", with or without a region),
// loaded on the first call for that language from any thread; null when none
// ships or its files cannot be read.
const WordList *wordList(const QString &language);

// Starts loading the list of language on a worker thread, so the first judged answer need not wait.
void prepareWordList(const QString &language);

// Whether word, as written or with a capital first letter, is a word of language.
bool dictionaryWord(const QString &word, const QString &language);

// word with its first letter in upper case, as the lists hold nouns and names.
QString capitalisedWord(const QString &word);

} // namespace Learning
