// Keeps the library non-empty while its classes are added.
namespace SarvelApp {
int anchor() { return 0; }
}
