import QtQuick
import QtTest

// The harness itself: a fresh controller per reset, the fakes in place.
TestCase {
    name: "LearningHarness"

    function test_freshStore() {
        learningTest.resetLearning()
        compare(learning.profiles.length, 0)
        verify(learning.createProfile("Ada", 30, "de", 0, ["animals"]))
        compare(learning.profile.name, "Ada")
        learningTest.resetLearning()
        compare(learning.profiles.length, 0)
        verify(learningAudio !== undefined && learningSpeech !== undefined && learningConversation !== undefined)
    }
}
