#pragma once

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

namespace platform {

namespace detail {

struct FileErrorCause
{
    int code;
    const char *reason;
    // The toolkit's own words for it, where they are not the system's.
    const char *toolkitText = nullptr;
};

inline constexpr FileErrorCause FileErrorCauses[] = {
    {ENOENT, "нет такого файла или папки"},
    {ENOTDIR, "часть пути не является папкой"},
    {EISDIR, "это папка, а не файл"},
    {EACCES, "доступ запрещен", "is not writable"},
    {EPERM, "операция не разрешена"},
    {ENOSPC, "нет места на диске"},
    {EFBIG, "файл больше допустимого размера"},
#ifdef EDQUOT
    {EDQUOT, "превышена дисковая квота"},
#endif
    {EROFS, "диск доступен только для чтения"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много символических ссылок"},
    {EMFILE, "открыто слишком много файлов"},
    {ETXTBSY, "файл занят"},
    {ENOEXEC, "файл не является программой"},
};

} // namespace detail

// A file error as the user reads it: the common causes in Russian, for the
// system's texts (a file's, a library's or a process's errorString(),
// strerror()) are English and are never shown.

// The system error code whose text systemText carries (Qt's own wording or
// the C library's, so a loader's message is matched too); 0 for none of the
// common causes.
inline int fileErrorCode(const QString &systemText)
{
    for (const detail::FileErrorCause &cause : detail::FileErrorCauses) {
        if (systemText.contains(qt_error_string(cause.code), Qt::CaseInsensitive)
            || systemText.contains(QString::fromLocal8Bit(std::strerror(cause.code)), Qt::CaseInsensitive)
            || (cause.toolkitText && systemText.contains(QLatin1String(cause.toolkitText), Qt::CaseInsensitive)))
            return cause.code;
    }
    return 0;
}

// The Russian reason for a system error code; otherwise for a code that is
// none of the common causes.
inline QString fileErrorReason(int code, const QString &otherwise = QStringLiteral("ошибка ввода-вывода"))
{
    for (const detail::FileErrorCause &cause : detail::FileErrorCauses) {
        if (cause.code == code)
            return QString::fromUtf8(cause.reason);
    }
    return otherwise;
}

inline QString fileErrorReason(const QString &systemText,
                               const QString &otherwise = QStringLiteral("ошибка ввода-вывода"))
{
    return fileErrorReason(fileErrorCode(systemText), otherwise);
}

} // namespace platform
