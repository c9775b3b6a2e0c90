// Anchor so the support library always has a source; helpers live beside it.
namespace TestSupport {
int anchor() { return 0; }
}
