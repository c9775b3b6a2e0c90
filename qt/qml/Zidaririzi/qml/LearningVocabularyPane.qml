import QtQuick

// Stands in for the word sets until their own version lands.
Item {
    objectName: "learningVocabularyPane"
}
