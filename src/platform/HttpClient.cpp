/*
 * Runs one HTTP GET or POST at a time on a single libcurl easy handle. performAsync clears the
 * last outcome, opens the optional local file, sets the handle's options afresh and awaits a
 * TransferWait. libcurl's callbacks parse the status and header lines and stream the body. They
 * hand each event to deliver(), which emits it only after libcurl has returned and turns an
 * exception thrown by a slot into a stop of the request. Once the wait ends, performAsync settles
 * the outcome: a slot's exception first, then a file failure, a stop, a libcurl error and a status
 * of 300 or more. It then commits or discards the file and emits the closing events.
 */
#include "platform/HttpClient.h"

#include "platform/Await.h"
#include "platform/CurlMulti.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>

namespace platform {

namespace {

// Lets a unique_ptr free the whole header list when the request's scope ends.
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// libcurl refuses a URL holding blanks or control characters, and takes a
// "#" as the start of a fragment that it never sends; a value expanded into
// the URL ("My App", "C# editor") must still reach the site whole.
QByteArray escapeUnsafe(const QByteArray& url) {
    // Escapes per byte, so bytes from 0x80 up and an existing "%" pass through unchanged. "My
    // App#1" becomes "My%20App%231", and a tab becomes "%09" after padding to two upper-case
    // digits.
    QByteArray out;
    out.reserve(url.size());
    for (const char c : url) {
        const auto byte = static_cast<uchar>(c);
        if (byte <= 0x20 || byte == 0x7F || byte == '#')
            out += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

// curl_slist_append returns the same head it was given, or a new one for an empty list. Releasing
// first keeps reset() from freeing the list it is handed back. On a null return the list is kept
// whole and only this line is lost.
void append(Slist& list, const QByteArray& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

} // namespace

QString HttpClient::wireUrl(const QString& url) {
    // Escaping works on the Windows-1252 bytes that go out, so the text is converted there and
    // back.
    return text::fromCp1252(escapeUnsafe(text::toCp1252(url)));
}

HttpClient::HttpClient(QObject* parent) : QObject(parent), easy_(curl_easy_init()) {
    CurlMulti::instance(); // also initialises libcurl before its first use
}

HttpClient::~HttpClient() {
    // A request still in progress is stopped before its easy handle is freed.
    if (transfer_)
        transfer_->stop();
    curl_easy_cleanup(easy_);
}

bool HttpClient::get() {
    return blockOn(getAsync());
}

bool HttpClient::post() {
    return blockOn(postAsync());
}

QCoro::Task<bool> HttpClient::getAsync() {
    return performAsync(Action::Get);
}

QCoro::Task<bool> HttpClient::postAsync() {
    return performAsync(Action::Post);
}

void HttpClient::idle() {
    // Only a request in progress is stopped; performAsync tells the stop by wasStopped() and
    // reports code 42.
    if (transfer_)
        transfer_->stop(static_cast<CURLcode>(StoppedErrorCode));
}

QCoro::Task<bool> HttpClient::performAsync(Action action) {
    // A second request during a wait is refused before anything of the first request's state is
    // touched.
    if (action_ != Action::Idle)
        co_return false;

    succeeded_ = false;
    status_ = 0;
    reason_.clear();
    errorCode_ = 0;
    errorText_.clear();
    connected_ = false;
    started_ = false;
    received_ = 0;
    fileFailed_ = false;
    slotError_ = nullptr;
    errorBuffer_[0] = '\0';

    // The file is opened before any network work, so a file that cannot be created throws while
    // action_ is still Idle and no event has fired.
    if (!localFile_.isEmpty()) {
        file_ = std::make_unique<QSaveFile>(localFile_);
        if (!file_->open(QIODevice::WriteOnly)) {
            file_.reset();
            throw FileError::cannotCreate(localFile_);
        }
    }

    // Clears every option of the previous request, callbacks and proxy included, so nothing
    // carries over.
    curl_easy_reset(easy_);
    const QByteArray url = text::toCp1252(wireUrl(url_));
    const QByteArray userAgent = text::toCp1252(userAgent_);
    const QByteArray proxyHost = text::toCp1252(proxyHost_);
    curl_easy_setopt(easy_, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    // HTTP/2 status lines carry no reason phrase, and the run tells an
    // accepted redirect by it ("151: 302 Found").
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    applyTrust(easy_, caFile_);
    // Redirects are not followed, so a 3xx answer ends up as error 151.
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, userAgent.constData());
    // One connection per request, so that connected and disconnected pair up.
    curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
    // An empty proxy also keeps the environment's proxy variables out; a set
    // one applies to every host, also those the environment exempts.
    curl_easy_setopt(easy_, CURLOPT_PROXY, proxyHost.constData());
    if (!proxyHost.isEmpty()) {
        curl_easy_setopt(easy_, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        curl_easy_setopt(easy_, CURLOPT_PROXYPORT, static_cast<long>(proxyPort_));
        // An empty no-proxy list keeps the environment's exemptions from bypassing the set proxy.
        curl_easy_setopt(easy_, CURLOPT_NOPROXY, "");
    }
    // A speed below 1 byte per second for timeout_ seconds ends the transfer, so a stalled answer
    // fails with 28 just like a slow connect.
    if (timeout_ > 0) {
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout_));
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeout_));
    }
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpClient::headerCallback);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpClient::writeCallback);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &HttpClient::prereqCallback);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);

    // Without an empty Expect, a body over 1 MiB waits for a "100 Continue"
    // that an HTTP/1.0 server never sends.
    Slist headers;
    append(headers, QByteArrayLiteral("Expect:"));
    // libcurl does not copy POSTFIELDS, so the body is held in this coroutine frame until the
    // transfer ends, and a setPostData() from a slot during the wait cannot change it.
    const QByteArray body = postData_;
    if (action == Action::Post) {
        if (!contentType_.isEmpty())
            append(headers, "Content-Type: " + text::toCp1252(contentType_));
        curl_easy_setopt(easy_, CURLOPT_POST, 1L);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.constData());
    } else {
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers.get());

    action_ = action;
    CURLcode code;
    bool stopped;
    {
        // The TransferWait lives in this coroutine frame. transfer_ lets idle(), deliver() and the
        // destructor reach it, and it is cleared before the object goes out of scope.
        TransferWait transfer(easy_);
        transfer_ = &transfer;
        code = co_await transfer.run();
        stopped = transfer.wasStopped();
        transfer_ = nullptr;
    }
    action_ = Action::Idle;
    // When no status line was parsed, libcurl's own response code is taken; it stays 0 when no
    // answer came.
    if (status_ == 0) {
        long status = 0;
        if (curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
            status_ = static_cast<int>(status);
    }

    // An exception from a slot wins over every other outcome: the partial file is discarded and
    // the exception goes out unchanged, with none of the closing events emitted.
    if (slotError_) {
        if (file_)
            file_->cancelWriting();
        file_.reset();
        std::rethrow_exception(std::exchange(slotError_, nullptr));
    }
    if (fileFailed_) {
        file_->cancelWriting();
        file_.reset();
        throw FileError::unableToWrite(localFile_);
    }

    // A stop takes precedence over the libcurl code it caused.
    if (stopped) {
        errorCode_ = StoppedErrorCode;
        errorText_ = QStringLiteral("Request stopped");
    } else if (code != CURLE_OK) {
        errorCode_ = code;
        errorText_ = QString::fromLocal8Bit(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code));
        // A certificate failure says so in words the user can act on.
        if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CONNECT_ERROR ||
            code == CURLE_SSL_CACERT_BADFILE)
            errorText_ = tlsFailureText(code, errorText_);
    } else if (status_ >= 300) {
        errorCode_ = StatusErrorCode;
        // With an empty reason phrase, trimmed() drops the trailing blank: "151: 302".
        errorText_ = QStringLiteral("151: %1 %2").arg(status_).arg(reason_).trimmed();
    }
    succeeded_ = errorCode_ == 0;

    if (file_) {
        // Only a successful answer is committed; otherwise the file is discarded. The comma
        // expression yields true, so only a failing commit throws.
        const bool written = succeeded_ ? file_->commit() : (file_->cancelWriting(), true);
        file_.reset();
        if (!written)
            throw FileError::unableToWrite(localFile_);
    }

    // endTransfer also follows a status of 300 or more, since libcurl still returns CURLE_OK then;
    // an answer that produced no status line gives none.
    if (code == CURLE_OK && started_)
        emit endTransfer();
    if (connected_) {
        // A completed transfer with a status of 300 or more gives disconnected(0, "OK") and then
        // error(151, ...).
        if (code == CURLE_OK)
            emit disconnected(0, QStringLiteral("OK"));
        else
            emit disconnected(errorCode_, errorText_);
    }
    if (!succeeded_)
        emit error(errorCode_, errorText_);
    co_return succeeded_;
}

// Events found inside libcurl's callbacks go out once libcurl has returned;
// a slot that throws ends the request, and get()/post() rethrow.
void HttpClient::deliver(std::function<void()> event) {
    // The QPointer drops the event when the client was deleted meanwhile. Events queued before a
    // stop or an earlier slot exception are dropped too, so nothing fires after the request has
    // been ended.
    CurlMulti::instance().runOutside([self = QPointer<HttpClient>(this), event = std::move(event)] {
        if (!self || !self->transfer_ || self->transfer_->wasStopped() || self->slotError_)
            return;
        try {
            event();
        } catch (...) {
            // With the client gone there is nowhere to keep the exception, so it propagates from
            // the deferred call.
            if (!self)
                throw;
            self->slotError_ = std::current_exception();
            if (self->transfer_)
                self->transfer_->stop();
        }
    });
}

int HttpClient::prereqCallback(void* self, char*, char*, int, int) {
    auto* client = static_cast<HttpClient*>(self);
    // connected_ is set at once, not in the deferred event, so performAsync still pairs
    // disconnected with it when that event is dropped.
    client->connected_ = true;
    client->deliver([client] { emit client->connected(0, QStringLiteral("OK")); });
    return CURL_PREREQFUNC_OK;
}

size_t HttpClient::headerCallback(char* data, size_t size, size_t count, void* self) {
    static_cast<HttpClient*>(self)->onHeaderLine(data, size * count);
    // Returning the full size keeps libcurl reading; anything less would abort the transfer.
    return size * count;
}

size_t HttpClient::writeCallback(char* data, size_t size, size_t count, void* self) {
    return static_cast<HttpClient*>(self)->onBody(data, size * count);
}

void HttpClient::onHeaderLine(const char* data, size_t size) {
    // Trimming removes the CR LF, which turns the blank line ending the headers into an empty
    // line.
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    if (line.startsWith("HTTP/")) {
        // "HTTP/1.1 302 Found": a later status line (after a 100 Continue or a
        // proxy's tunnel answer) replaces an earlier one.
        const qsizetype codeStart = line.indexOf(' ');
        // "HTTP/1.1 302 Found" gives codeStart 8, codeEnd 12, code "302" and reason "Found".
        // "HTTP/2 200" has no second blank, so the code runs to the end and the reason is empty.
        const qsizetype codeEnd = codeStart < 0 ? -1 : line.indexOf(' ', codeStart + 1);
        const QByteArray code =
            codeStart < 0 ? QByteArray() : line.mid(codeStart + 1, codeEnd < 0 ? -1 : codeEnd - codeStart - 1);
        status_ = code.toInt();
        reason_ = codeEnd < 0 ? QString() : QString::fromLatin1(line.mid(codeEnd + 1)).trimmed();
        // Only the first status line starts the transfer, so a 100 Continue followed by 200 gives
        // one startTransfer.
        if (!started_) {
            started_ = true;
            deliver([this] { emit startTransfer(); });
        }
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // A line without a colon, or one that starts with a colon, is not reported as a header.
    if (line.isEmpty() || colon <= 0)
        return;
    const QString field = QString::fromLatin1(line.left(colon)).trimmed();
    const QString value = QString::fromLatin1(line.mid(colon + 1)).trimmed();
    deliver([this, field, value] { emit header(field, value); });
}

size_t HttpClient::onBody(const char* data, size_t size) {
    // After a slot's exception the transfer is aborted at the next body block.
    if (slotError_)
        return CURL_WRITEFUNC_ERROR;
    // The body of a status of 300 or more is kept out of the file but still counted and passed to
    // transfer().
    if (file_ && status_ < 300) {
        if (file_->write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
            // Setting fileFailed_ makes performAsync throw a FileError instead of reporting
            // libcurl's write error.
            fileFailed_ = true;
            return CURL_WRITEFUNC_ERROR;
        }
    }
    received_ += static_cast<qint64>(size);
    const qint64 bytes = received_;
    QByteArray text(data, static_cast<qsizetype>(size));
    deliver([this, bytes, text = std::move(text)] { emit transfer(bytes, text); });
    return size;
}

} // namespace platform
