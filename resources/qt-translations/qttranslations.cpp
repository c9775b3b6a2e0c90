// Qt's catalogs are attached to this library by qt_add_resources.
namespace SarvelQtTranslations {
int anchor() { return 0; }
}
