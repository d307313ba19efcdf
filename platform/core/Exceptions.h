/*
 * Gives callers one base to catch, CException, whose subclasses carry a cause number and a file
 * name and turn them into text on request. what() goes through the virtual GetErrorMessage, so a
 * handler for std::exception gets the same wording.
 */
#pragma once
// The framework's file and archive exceptions, thrown by value.

#include <stdexcept>
#include <string>

class CException : public std::exception {
public:
    virtual ~CException() = default;
    // The platform's own wording of the error, shown after the program's own text.
    virtual std::string GetErrorMessage() const = 0;
    const char* what() const noexcept override;

private:
    // Mutable because what() is const yet has to store the text its pointer refers to.
    mutable std::string what_;
};

class CFileException : public CException {
public:
    // A number means something only together with its class: endOfFile is 14 here and 3 in
    // CArchiveException.
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(int cause = none, int osError = 0, std::string fileName = {})
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    // Maps an errno value to a cause.
    static int CauseFromErrno(int err);

    std::string GetErrorMessage() const override;

    int m_cause;
    // The errno behind the cause, or 0 when there was none.
    int m_lOsError;
    std::string m_strFileName;
};

class CArchiveException : public CException {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(int cause = none, std::string fileName = {})
        : m_cause(cause), m_strFileName(std::move(fileName)) {}

    std::string GetErrorMessage() const override;

    int m_cause;
    std::string m_strFileName;
};
