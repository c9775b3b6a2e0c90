import QtQuick

// The product name in two colours: ink for the first half, brand for the second.
Text {
    text: "Sar<font color='" + Theme.brand + "'>vel</font>"
    textFormat: Text.RichText
    color: Theme.ink
    font.family: Theme.family
    font.pixelSize: 18
    font.weight: Font.DemiBold
    Accessible.role: Accessible.StaticText
    Accessible.name: "Sarvel"
    // Qt 6.4 keeps a static text focusable: hidden, it leaves the tree.
    Accessible.ignored: !visible
}
