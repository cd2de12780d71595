/*
 * Wraps one prepared SQLite statement handle held through a shared pointer, together with the
 * connection's shared Status, so bind and step errors land where the Database reports them. A
 * caller binds parameters, steps rows and reads columns by index or by case-insensitive name. Each
 * failure records a code and message and returns false or Step::Error. Destruction or
 * move-assignment hands the handle back reset, unbound and marked free.
 */
#include "core/store/Statement.h"

#include "core/store/SqliteHandles_p.h"

#include <limits>

using SqliteDetail::StatementHandle;
using SqliteDetail::Status;

Statement::Statement(std::shared_ptr<StatementHandle> handle, std::shared_ptr<Status> status)
    : m_handle(std::move(handle)), m_status(std::move(status)) {
    // The flag marks the handle as taken until release clears it.
    m_handle->inUse = true;
}

Statement::~Statement() {
    release();
}

// The moved-from object keeps a null handle, so its destructor's release does nothing.
Statement::Statement(Statement&& other) noexcept
    : m_handle(std::move(other.m_handle)), m_status(std::move(other.m_status)),
      m_columns(std::move(other.m_columns)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The current handle is handed back before another is taken over, so it does not stay
        // marked in use.
        release();
        m_handle = std::move(other.m_handle);
        m_status = std::move(other.m_status);
        m_columns = std::move(other.m_columns);
    }
    return *this;
}

void Statement::release() {
    if (!m_handle)
        return;
    // A cached handle goes back clean; an uncached one is finalized with its last owner.
    sqlite3_reset(m_handle->stmt);
    sqlite3_clear_bindings(m_handle->stmt);
    m_handle->inUse = false;
    m_handle.reset();
}

// Returns false so callers can write return failed(...); without a shared Status the message is
// dropped.
bool Statement::failed(int code, const QString& message) {
    if (m_status)
        m_status->set(code, message);
    return false;
}

int Statement::parameterCount() const {
    return m_handle ? sqlite3_bind_parameter_count(m_handle->stmt) : 0;
}

bool Statement::bindValue(int index, const QVariant& value) {
    if (!m_handle)
        return failed(SQLITE_MISUSE, QStringLiteral("statement not prepared"));
    sqlite3_stmt* stmt = m_handle->stmt;
    int rc = SQLITE_OK;
    // An invalid QVariant and a null one of any type both bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar:
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::ULongLong:
            // Values above the qint64 maximum would turn negative as int64, so they go in as a
            // double: 2^64-1 becomes about 1.8e19 and loses its low digits.
            if (value.toULongLong() > qulonglong(std::numeric_limits<qint64>::max()))
                rc = sqlite3_bind_double(stmt, index, double(value.toULongLong()));
            else
                rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // An empty array binds a zero-length blob through zeroblob, without passing a data
            // pointer.
            rc = bytes.isEmpty()
                     ? sqlite3_bind_zeroblob(stmt, index, 0)
                     : sqlite3_bind_blob64(stmt, index, bytes.constData(),
                                           sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type that converts to QString is bound as text; anything else fails with
            // SQLITE_MISMATCH before the statement is touched.
            if (value.typeId() != QMetaType::QString && !value.canConvert<QString>())
                return failed(
                    SQLITE_MISMATCH,
                    QStringLiteral("cannot bind a value of type %1").arg(value.typeName()));
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is freed
            // at the end of this case.
            rc = sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        return failed(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    return true;
}

bool Statement::bind(int index, const QVariant& value) {
    // Parameters are numbered from 1; with 3 parameters, 0 and 4 both fail with SQLITE_RANGE.
    if (index < 1 || index > parameterCount())
        return failed(SQLITE_RANGE, QStringLiteral("no parameter %1").arg(index));
    return bindValue(index, value);
}

bool Statement::bind(const QString& name, const QVariant& value) {
    if (!m_handle)
        return failed(SQLITE_MISUSE, QStringLiteral("statement not prepared"));
    QString key = name;
    // A bare name gets the colon form, so "id" looks up ":id"; names already starting with ':',
    // '@' or '$' are used as given.
    if (!key.startsWith(u':') && !key.startsWith(u'@') && !key.startsWith(u'$'))
        key.prepend(u':');
    const int index = sqlite3_bind_parameter_index(m_handle->stmt, key.toUtf8().constData());
    if (index == 0)
        return failed(SQLITE_RANGE, QStringLiteral("no parameter %1").arg(key));
    return bindValue(index, value);
}

bool Statement::bindAll(const QVariantList& values) {
    // The count must match exactly: 2 values for 3 parameters fail before any binding, and a
    // failure midway leaves the earlier values bound.
    if (values.size() != parameterCount())
        return failed(SQLITE_RANGE, QStringLiteral("%1 arguments for %2 parameters")
                                        .arg(values.size())
                                        .arg(parameterCount()));
    for (int i = 0; i < values.size(); ++i)
        if (!bindValue(i + 1, values.at(i)))
            return false;
    return true;
}

bool Statement::bindAll(const QVariantMap& values) {
    // Only the sizes are compared, so each key must also name a parameter; a wrong key fails at
    // its own bind.
    if (values.size() != parameterCount())
        return failed(SQLITE_RANGE, QStringLiteral("%1 arguments for %2 parameters")
                                        .arg(values.size())
                                        .arg(parameterCount()));
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!bind(it.key(), it.value()))
            return false;
    return true;
}

Statement::Step Statement::step() {
    if (!m_handle) {
        failed(SQLITE_MISUSE, QStringLiteral("statement not prepared"));
        return Step::Error;
    }
    const int rc = sqlite3_step(m_handle->stmt);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    failed(rc, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_handle->stmt))));
    return Step::Error;
}

bool Statement::execute() {
    // Rows are stepped through and discarded, so this suits statements run only for their effect.
    for (;;) {
        switch (step()) {
        case Step::Row:
            continue;
        case Step::Done:
            return true;
        case Step::Error:
            return false;
        }
    }
}

void Statement::reset() {
    if (m_handle)
        sqlite3_reset(m_handle->stmt);
}

int Statement::columnCount() const {
    return m_handle ? sqlite3_column_count(m_handle->stmt) : 0;
}

QString Statement::columnName(int column) const {
    if (!m_handle || column < 0 || column >= columnCount())
        return {};
    return QString::fromUtf8(sqlite3_column_name(m_handle->stmt, column));
}

int Statement::columnIndex(const QString& name) const {
    if (m_columns.isEmpty()) {
        // Built once, lower-cased, from the last column down, so for a duplicate name the leftmost
        // column's insert comes last and wins.
        for (int i = columnCount() - 1; i >= 0; --i)
            m_columns.insert(columnName(i).toLower(), i);
    }
    // An unknown name gives -1, which value and intForColumn treat as no column.
    return m_columns.value(name.toLower(), -1);
}

QVariant Statement::value(int column) const {
    if (!m_handle || column < 0 || column >= columnCount())
        return {};
    sqlite3_stmt* stmt = m_handle->stmt;
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const QString s = QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
        // Guards against a null QString for empty text, so only SQL NULL yields an invalid
        // QVariant.
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        // A zero-length blob may come with a null pointer, so the array is built from "" instead.
        return QByteArray(data ? data : "", sqlite3_column_bytes(stmt, column));
    }
    default:
        // SQL NULL lands here as an invalid QVariant, which columnIsNull and stringForColumn rely
        // on.
        return {};
    }
}

QVariant Statement::value(const QString& column) const {
    return value(columnIndex(column));
}

bool Statement::columnIsNull(const QString& column) const {
    // A name that matches no column also counts as null.
    return !value(column).isValid();
}

qlonglong Statement::intForColumn(const QString& column) const {
    const int i = columnIndex(column);
    return m_handle && i >= 0 ? sqlite3_column_int64(m_handle->stmt, i) : 0;
}

QString Statement::stringForColumn(const QString& column) const {
    const QVariant v = value(column);
    return v.isValid() ? v.toString() : QString();
}

bool Statement::boolForColumn(const QString& column) const {
    return intForColumn(column) != 0;
}

QString Statement::lastErrorMessage() const {
    // A statement without a shared Status, such as a moved-from one, reports "statement not
    // prepared".
    return m_status ? m_status->message : QStringLiteral("statement not prepared");
}

int Statement::lastErrorCode() const {
    return m_status ? m_status->code : SQLITE_MISUSE;
}
