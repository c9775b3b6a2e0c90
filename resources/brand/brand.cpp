// The rendered brand pictures are attached to this library by qt_add_resources.
namespace SarvelBrand {
int anchor() { return 0; }
}
