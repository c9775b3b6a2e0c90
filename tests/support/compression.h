#pragma once

#include <QByteArray>

namespace TestSupport {

// Bodies in each Content-Encoding the transport decodes, made with the
// libraries themselves. "deflate" is wrapped in zlib; "deflate-raw" is the
// bare stream some servers send under the same name.
QByteArray compress(const QByteArray &encoding, const QByteArray &data);

// A body of the encoding that decodes to decodedSize zero bytes (rounded up to
// whole MiB), made in a fraction of a second: gzip as 1 MiB members one after
// another, the others as one stream fed 1 MiB at a time.
QByteArray bomb(const QByteArray &encoding, qint64 decodedSize);

// The name a server sends for the encoding.
QByteArray encodingHeader(const QByteArray &encoding);

} // namespace TestSupport
