#pragma once
// One download over HTTPS with the certificate checked against the system's
// authorities, or only those of a CA file when one is given (the test
// server's). Asynchronous, on the thread that made the object (it needs that
// thread's event loop); done gets the result: 0 done; 2 not an https URL, an
// HTTP status other than 200, a network or certificate error, or more than
// the size allowed; 3 the local file could not be written; 4 fewer or more
// bytes than the announced length.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

class CDownLoadInternetFile {
public:
    static constexpr uint32_t kDone = 0, kFailed = 2, kCannotWrite = 3, kWrongLength = 4;
    static constexpr int64_t kMaxBytes = 512ll << 20;

    explicit CDownLoadInternetFile(std::string caFile = {});
    ~CDownLoadInternetFile();
    CDownLoadInternetFile(const CDownLoadInternetFile&) = delete;
    CDownLoadInternetFile& operator=(const CDownLoadInternetFile&) = delete;

    // Headers: "Name:value" lines ending in "\r\n"; empty gives the program's
    // ("Accept:*/*", "Connection:Close", "User-Agent:I=2,SV=<host version>").
    void Download(const std::string& url, const std::string& localFile, const std::string& headers,
                  std::function<void(uint32_t result)> done);
    // Drops the download under way without calling its done.
    void Abort();
    bool Busy() const;

    static std::string DefaultHeaders();

private:
    struct State;
    std::string m_strCaFile;
    std::unique_ptr<QObject> m_context;
    QNetworkAccessManager* m_pManager = nullptr;
    std::shared_ptr<State> m_state;
};
