// The resource tree is attached to this library by qt_add_resources.
namespace SarvelResources {
int anchor() { return 0; }
}
