// The font faces are attached to this library by qt_add_resources.
namespace SarvelFonts {
int anchor() { return 0; }
}
