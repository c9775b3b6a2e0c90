// The icon resources are attached to this library by qt_add_resources.
namespace SarvelIcons {
int anchor() { return 0; }
}
