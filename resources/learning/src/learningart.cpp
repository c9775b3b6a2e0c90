// The rendered learning artwork is attached to this library by qt_add_resources.
namespace SarvelLearningArt {
int anchor() { return 0; }
}
