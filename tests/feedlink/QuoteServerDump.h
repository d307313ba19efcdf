/*
 * Loads the dump into memory as one JSON object a line and answers questions about it afterwards.
 * The constructor fills the list of lines, which Of filters by a key and its string value;
 * FinalReports builds on that and decodes the hex records with Hex. A file that cannot be opened
 * leaves the list empty, so the queries then return empty results.
 */
#pragma once
// Reads what the loopback quote server says the host should get (its --dump
// file: one JSON object a line).

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct QuoteServerDump {
    explicit QuoteServerDump(const std::string& path)
    {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                lines.push_back(QJsonDocument::fromJson(line).object());
    }

    static std::vector<uint8_t> Hex(const QJsonValue& v)
    {
        const QByteArray b = QByteArray::fromHex(v.toString().toLatin1());
        return std::vector<uint8_t>(b.begin(), b.end());
    }

    std::vector<QJsonObject> Of(const char* key, const char* value) const
    {
        std::vector<QJsonObject> out;
        for (const QJsonObject& o : lines)
            if (o.value(key).toString() == value)
                out.push_back(o);
        return out;
    }

    // The reports every security should end with, by market and code.
    std::map<std::string, std::vector<uint8_t>> FinalReports() const
    {
        std::map<std::string, std::vector<uint8_t>> out;
        const std::vector<QJsonObject> sets = Of("expect", "reports");
        if (sets.empty())
            return out;
        // A later set supersedes the earlier ones, so only the last is read.
        for (const QJsonValue& r : sets.back().value("records").toArray()) {
            std::vector<uint8_t> bytes = Hex(r);
            // Bytes 6 and 7 are the market and the code runs from byte 8 to its zero byte, giving
            // keys such as SZ000001.
            std::string key(reinterpret_cast<const char*>(&bytes[6]), 2);
            key += reinterpret_cast<const char*>(&bytes[8]);
            out[key] = std::move(bytes);
        }
        return out;
    }

    std::vector<QJsonObject> lines;
};
