#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkRequest;

// The per-user installation id sent with every service request.
namespace ClientIdentity {

// The stored installation id, created on first use; "" when it cannot be stored.
QString value();
// A lower-case version-4 UUID without braces.
bool valid(const QString &id);

} // namespace ClientIdentity

// The built-in client token of this build, or empty when the build has none.
QByteArray clientToken();
// A configured token when it carries the product's prefix "svl_", else empty.
QByteArray acceptedClientToken(const QByteArray &configured);

// Sets the platform, version, statistics, installation and User-Agent headers.
void addClientHeaders(QNetworkRequest &request);

// The service address of this build with the given path, or an empty URL when
// the build has no service address.
QUrl serviceUrl(const QString &path);

// Whether a bearer token may be sent to this address: only over HTTPS, or over
// plain HTTP to the local machine (where test servers and local proxies live).
bool tokenTransportAllowed(const QUrl &url);
