#include "ground/db/driver.hpp"
#include "ground/db/sqlite_checkpointer.hpp"
#include "ground/db/sqlite_functions.hpp"
#include "ground/db/sqlite_withholding.hpp"
#include "ground/db/sqlite_writers_turns.hpp"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <fcntl.h>
#include <linux/futex.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace db {
namespace {

using sqlite::Checkpointer;
using sqlite::Withholding;
using sqlite::WritersTurns;

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;
using Handle = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

/// Every whole number of that many digits fits a server's widest whole column.
constexpr int bigintDigits = 18;

[[noreturn]] void fail(sqlite3* connection) {
    const int code = sqlite3_extended_errcode(connection);
    const QString number = QString::number(code);
    const QString text = QString::fromUtf8(sqlite3_errmsg(connection));
    if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
        throw DuplicateKey(number, text);
    if (sqlite3_errcode(connection) == SQLITE_BUSY)
        throw LockTimeout(number, text);
    if (text.startsWith("no such table"))
        throw MissingTable(number, text);
    if (code == SQLITE_TOOBIG)
        throw OutOfRange(number, text);
    if (sqlite3_errcode(connection) == SQLITE_FULL)
        throw DiskFull(number, text);
    throw Error(number, text);
}

/// "2024-03-15" or "2024-03-15 14:05:09", which sort as they should and which SQLite's date functions read.
std::string dateText(const Parameter& parameter) {
    const QDate date = parameter.value.date().isValid() ? parameter.value.date() : emptyDate();
    const QTime time = parameter.value.time();
    const bool isDay = parameter.kind == Kind::Date;
    // Each of a date's year(), month() and day() works the calendar out from its day number again.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // Most statements bind a date or two, and a formatted print costs more than the rest of the binding.
    if (year >= 0 && year <= 9999 && (isDay || time.isValid())) {
        std::string text = "0000-00-00 00:00:00";
        const auto put = [&text](std::size_t at, int number, int digits) {
            for (; digits-- > 0; number /= 10)
                text[at + static_cast<std::size_t>(digits)] = static_cast<char>('0' + number % 10);
        };
        put(0, year, 4);
        put(5, month, 2);
        put(8, day, 2);
        if (isDay)
            return text.substr(0, 10);
        put(11, time.hour(), 2);
        put(14, time.minute(), 2);
        put(17, time.second(), 2);
        return text;
    }
    std::array<char, 80> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, time.hour(),
                  time.minute(), time.second());
    return std::string(text.data()).substr(0, parameter.kind == Kind::Date ? 10 : 19);
}

/// The bytes of a text or a flag. A statement binds dozens of texts, most of them codes and names in ASCII without a
/// NUL, which go as they stand, read once and, when short, without an allocation; wireText() makes the others, and
/// QString::toStdString() makes a QByteArray and then copies it.
std::string textBytes(const Parameter& parameter) {
    if (parameter.kind == Kind::Flag)
        return parameter.value.logical() ? "S" : "N";
    const QString text = parameter.value.text();
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit == 0 || unit >= 0x80)
            return wireText(parameter).toStdString();
        bytes[static_cast<std::size_t>(at)] = static_cast<char>(unit);
    }
    return bytes;
}

Value dateFrom(Kind kind, std::string_view text) {
    const auto digits = [&](std::size_t at, std::size_t length) {
        int number = 0;
        if (at + length <= text.size())
            std::from_chars(text.data() + at, text.data() + at + length, number);
        return number;
    };
    return fromWireDate(kind, QDate(digits(0, 4), digits(5, 2), digits(8, 2)),
                        QTime(digits(11, 2), digits(14, 2), digits(17, 2)));
}

/// That a connection waits for the file, shown on a byte of the reservations file that each writer who waits holds
/// shared: from the wait's first look until the statement that waited returns, however often it looks meanwhile, so
/// that whoever holds the file sees one wait and not a wait that stops between its looks.
class WaitSign {
public:
    static constexpr qint64 byte = qint64{1} << 62; ///< past every reservation's

    explicit WaitSign(QFile& file) : file_(file) {}
    void show() {
        if (!shown_)
            shown_ = file_.isOpen() && lock(F_RDLCK);
    }
    void end() {
        if (shown_)
            shown_ = !lock(F_UNLCK);
    }

private:
    /// A lock of this kind belongs to the open file and not to the process, so two connections of one program also
    /// see each other.
    bool lock(short type) {
        struct flock request {
            .l_type = type, .l_whence = SEEK_SET, .l_start = byte, .l_len = 1, .l_pid = 0
        };
        return fcntl(file_.handle(), F_OFD_SETLK, &request) == 0;
    }

    QFile& file_;
    bool shown_ = false;
};

class SqliteStatement final : public Driver::Prepared {
public:
    /// Takes the first statement off `sql`. Its steps end the `sign` of a wait for the file that they ended. What the
    /// connection withholds, if anything, judges it as it is prepared.
    SqliteStatement(sqlite3* connection, const char*& sql, WaitSign& sign, const Withholding* withholding = nullptr)
        : connection_(connection), sign_(sign), withholding_(withholding) {
        sqlite3_stmt* handle = nullptr;
        const int outcome = sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &handle, &sql);
        handle_.reset(handle);
        if (outcome != SQLITE_OK)
            failHere();
        if (withholding_ && handle_)
            withholding_->check(handle_.get());
    }

    std::vector<std::vector<Value>> read(std::span<const Parameter> parameters,
                                         std::span<const Kind> columns) override {
        const auto reset = qScopeGuard([this] { sqlite3_reset(handle_.get()); });
        bind(parameters);
        std::vector<std::vector<Value>> rows;
        while (step()) {
            std::vector<Value>& row = rows.emplace_back();
            row.reserve(columns.size());
            for (int column = 0; const Kind kind : columns)
                row.push_back(cell(column++, kind));
        }
        return rows;
    }

    qint64 write(std::span<const Parameter> parameters) override {
        read(parameters, {});
        return sqlite3_changes64(connection_);
    }

    /// Nothing but blanks and comments.
    [[nodiscard]] bool isEmpty() const { return !handle_; }

    RawResult run() {
        RawResult result;
        for (int column = 0; column < sqlite3_column_count(handle_.get()); ++column) {
            result.columns += QString::fromUtf8(sqlite3_column_name(handle_.get(), column));
            result.sources.push_back({QString::fromUtf8(sqlite3_column_table_name(handle_.get(), column)),
                                      QString::fromUtf8(sqlite3_column_origin_name(handle_.get(), column))});
        }
        const qint64 changesBefore = sqlite3_total_changes64(connection_);
        qint64 bytes = 0;
        while (step()) {
            std::vector<Value>& row = result.rows.emplace_back();
            for (int column = 0; column < result.columns.size(); ++column) {
                bytes += sqlite3_column_bytes(handle_.get(), column);
                row.push_back(cell(column, kindOf(column)));
            }
            if (withholding_ && bytes > mostResultBytes)
                throw resultTooLarge();
        }
        result.rowsChanged = sqlite3_total_changes64(connection_) - changesBefore;
        result.readWithheld = withholding_ && withholding_->readAny();
        return result;
    }

private:
    void bind(std::span<const Parameter> parameters) {
        bound_.clear();
        bound_.reserve(parameters.size()); // so that no text moves while SQLite points at it
        for (int position = 0; const Parameter& parameter : parameters) {
            ++position;
            switch (parameter.kind) {
            case Kind::Integer:
            case Kind::Serial: sqlite3_bind_int64(handle_.get(), position, parameter.value.number().toInt64()); break;
            case Kind::Number: bindText(position, parameter.value.number().toStdString()); break;
            case Kind::Date:
            case Kind::Timestamp: bindText(position, dateText(parameter)); break;
            case Kind::Text:
            case Kind::LongText:
            case Kind::Flag: bindText(position, textBytes(parameter)); break;
            }
        }
    }

    /// The text stays in `bound_` until the next run binds anew, so SQLite need not copy it.
    void bindText(int position, std::string text) {
        const std::string& kept = bound_.emplace_back(std::move(text));
        if (sqlite3_bind_text64(handle_.get(), position, kept.data(), kept.size(), SQLITE_STATIC, SQLITE_UTF8) != 0)
            fail(connection_);
    }

    bool step() {
        const int outcome = sqlite3_step(handle_.get());
        sign_.end();
        if (outcome != SQLITE_ROW && outcome != SQLITE_DONE)
            failHere();
        return outcome == SQLITE_ROW;
    }

    /// A statement prepared anew as it steps, after the schema changed, is judged again.
    [[noreturn]] void failHere() const {
        // SQLite words a function that it may not call as its own error, not as one of the authorizer's.
        if (withholding_ && !withholding_->refusal().isEmpty())
            throw Error(QString::number(SQLITE_AUTH), withholding_->refusal());
        if (withholding_ && sqlite3_errcode(connection_) == SQLITE_INTERRUPT)
            throw Error(QString::number(SQLITE_INTERRUPT), overdueStatement(withholding_->limit()));
        fail(connection_);
    }

    [[nodiscard]] Value cell(int column, Kind kind) const {
        sqlite3_value* value = sqlite3_column_value(handle_.get(), column);
        if (kind == Kind::Integer || kind == Kind::Serial)
            return wholeNumberFrom(column, value);
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const std::string_view text(bytes, static_cast<std::size_t>(sqlite3_value_bytes(value)));
        if (text.empty())
            return blankOf(kind);
        if (kind == Kind::Number)
            return numberFrom(column, text);
        if (kind == Kind::Date || kind == Kind::Timestamp)
            return dateFrom(kind, text);
        return fromWireText(kind, QString::fromUtf8(text.data(), std::ssize(text)));
    }

    /// SQLite keeps what a column was given, where a server refuses it on the way in: a text ("12abc", of which it
    /// would read the 12), a fraction (12.5, read as 12) or a number past the range of a whole one (1e30, read as the
    /// largest that it has). Each is refused here, on the way out, as a database's error.
    [[nodiscard]] qint64 wholeNumberFrom(int column, sqlite3_value* value) const {
        if (sqlite3_value_type(value) == SQLITE_INTEGER || sqlite3_value_type(value) == SQLITE_NULL)
            return sqlite3_value_int64(value);
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const std::string_view text(bytes, static_cast<std::size_t>(sqlite3_value_bytes(value)));
        if (text.empty())
            return 0;
        // A server's whole number has no decimal sign but a point, which SQLite writes too.
        const std::optional<Decimal> number =
            text.find(',') == std::string_view::npos ? Decimal::parse(text) : std::nullopt;
        if (!number || !number->isWhole())
            throw Error("22018", QString("%1 no contiene un número entero").arg(nameOf(column)));
        if (!number->fitsDigits(bigintDigits))
            throw OutOfRange("22003", QString("El valor %1 no cabe en %2").arg(number->toString(), nameOf(column)));
        return number->toInt64();
    }

    [[nodiscard]] Decimal numberFrom(int column, std::string_view text) const {
        if (const std::optional<Decimal> number = Decimal::parse(text))
            return *number;
        throw Error("22018", QString("%1 no contiene un número").arg(nameOf(column)));
    }

    [[nodiscard]] QString nameOf(int column) const { return sqlite3_column_name(handle_.get(), column); }

    /// For a statement that we did not build: by the declared type of the column, else by the value at hand.
    [[nodiscard]] Kind kindOf(int column) const {
        const QLatin1String declared(sqlite3_column_decltype(handle_.get(), column));
        const int storage = sqlite3_column_type(handle_.get(), column);
        // A whole column's cell is read by the rule of whole numbers, whatever SQLite kept in it.
        if (storage == SQLITE_INTEGER || declared == u"INTEGER")
            return Kind::Integer;
        if (declared.startsWith(u"DECIMAL"))
            return Kind::Number;
        if (declared.startsWith(u"DATE"))
            return declared.startsWith(u"DATETIME") ? Kind::Timestamp : Kind::Date;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle_.get(), column));
        return storage == SQLITE_FLOAT && Decimal::parse(std::string_view(text)) ? Kind::Number : Kind::Text;
    }

    sqlite3* connection_;
    WaitSign& sign_;
    const Withholding* withholding_;
    Handle handle_{nullptr, sqlite3_finalize};
    std::vector<std::string> bound_;
};

/// The library's own settings, which have to come before any connection is opened.
///
/// SQLite counts the memory that it holds, which nothing here reads, and takes a lock of the whole process for every
/// allocation to do so.
///
/// Inside a savepoint SQLite keeps the first image of each page that the savepoint changes, to take it back, and past
/// 64 KB it moves that journal to a temporary file. The daemon posts each sale in a savepoint that changes a few
/// hundred KB, so every sale would write its pages to such a file a second time, two writes a page: more than a
/// hundred system calls a sale, and more in a shop with a long history, whose rows lie on more pages. Kept in memory,
/// a sale's journal is dropped when its savepoint ends. It stays there however large it grows: a journal moved to a
/// file past some size fails as "database or disk is full" when it moves, so that a bulk update inside a transaction
/// could not be written. Such an update holds the first image of each page that it changes in memory until it ends.
void configureLibrary() {
    constexpr int journalAlwaysInMemory = -1;
    static const std::array settings{sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0),
                                     sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, journalAlwaysInMemory)};
    static_cast<void>(settings);
}

/// The shop's file holds every stored password: one that a program makes is its owner's alone, whatever the umask, and
/// SQLite gives the files that it keeps beside it, its log among them, the file's own permissions. It is made where it
/// is named: a link there that leads to nothing would have SQLite make it wherever the link points, and a file of
/// another user's, or a link to one, is read by him, so either is refused with its reason. One of the program's user's
/// already there, or a link to one, is left as it is.
void createPrivately(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int descriptor =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor >= 0) {
        ::close(descriptor);
        return;
    }
    if (errno != EEXIST)
        return; // SQLite says why it cannot make it
    struct stat file {};
    const QString refused = "No se crea la base de datos " + path + ": ";
    if (::stat(name.constData(), &file) != 0)
        throw Error("58030", refused + "hay un enlace en su lugar, que la haría donde lleva");
    if (file.st_uid != geteuid())
        throw Error("58030", refused + "es de otro usuario de la máquina, que leería las claves que guarda");
}

class SqliteDriver final : public Driver {
public:
    SqliteDriver(const QString& path, Database::Opening opening, const Source::Files& files)
        : filesBeneath_(files.beneath),
          checkpointer_(QFile::encodeName(path), filesBeneath_.isEmpty() ? nullptr : filesBeneath_.constData()) {
        configureLibrary();
        const int create = opening == Database::Opening::CreateFile ? SQLITE_OPEN_CREATE : 0;
        if (create != 0)
            createPrivately(path);
        sqlite3* connection = nullptr;
        // Through SQLite's own file layer, or a test's in its place.
        const int outcome = sqlite3_open_v2(QFile::encodeName(path).constData(), &connection,
                                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | create,
                                            filesBeneath_.isEmpty() ? nullptr : filesBeneath_.constData());
        connection_.reset(connection);
        if (outcome != SQLITE_OK)
            fail(connection);
        // Named before the first statement, which may wait for the file already: whoever waits is seen in it.
        lockFile_.setFileName(QFileInfo(path).canonicalFilePath() + "-reservations");
        sqlite3_busy_handler(connection, &SqliteDriver::waitForLock, this);
        // The two-argument form takes a pointer to call, and a statement could make it any address.
        sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
        addSqliteFunctions(connection);
        // A page that the cache lacks is copied into it by a read(), never handed out of a map of the file. Through a
        // map a damaged page is read as it lies: a cell that points past its page reads whatever follows it there, a
        // row that the file does not hold or, past the file's end, a signal that ends the program, and so does every
        // page of a file that another program cuts short while it is read. Copied in, each of those is "database disk
        // image is malformed", and SQLite looks over every cell of a page as it comes into the cache, so that one
        // damaged cell is found before any row of its page is read. What the map bought, measured, is in
        // docs/decisions.md.
        run("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA mmap_size = 0; PRAGMA cell_size_check = ON");
        refuseAShortenedFile();
        checkpointer_.watch(connection);
        // Every commit must wake whoever waits for the file, a till's as much as the daemon's.
        openLockFile();
    }

    [[nodiscard]] Dialect dialect() const override { return Dialect::Sqlite; }

    std::unique_ptr<Prepared> prepare(const std::string& sql) override {
        const char* text = sql.c_str();
        return std::make_unique<SqliteStatement>(connection_.get(), text, waitSign_);
    }

    RawResult run(const QString& sql) override {
        const QByteArray text = sql.toUtf8();
        RawResult last;
        for (const char* rest = text.constData(); *rest != '\0';) {
            if (withholding_)
                withholding_->begin();
            const auto ended = qScopeGuard([this] {
                if (withholding_)
                    withholding_->end();
            });
            if (SqliteStatement statement(connection_.get(), rest, waitSign_, withholding_.get()); !statement.isEmpty())
                last = statement.run();
        }
        return last;
    }

    bool withhold(const Withheld& withheld, std::chrono::milliseconds limit) override {
        withholding_.reset();
        withholding_ = std::make_unique<Withholding>(connection_.get(), withheld, limit);
        return true;
    }

    // Taking the write lock at the start is what makes every read in a transaction a read for update.
    void begin(Locks, Durability durability) override {
        syncCommits(durability);
        keepOutForOthersTurn();
        try {
            control("BEGIN IMMEDIATE");
        } catch (const Error&) {
            syncCommits(Durability::Durable);
            throw;
        }
        turns_.endTurn(tag_);
        if (!name_.isEmpty())
            turns_.claim(tag_, name_);
    }
    void commit() override {
        control("COMMIT");
        turns_.leave(tag_);
        turns_.next();
        syncCommits(Durability::Durable);
    }
    void rollback() override {
        if (sqlite3_get_autocommit(connection_.get()) == 0) {
            control("ROLLBACK");
            turns_.leave(tag_);
            turns_.next();
        }
        syncCommits(Durability::Durable);
    }

    bool tryReserve(qint64 lock) override {
        if (!openLockFile())
            throw Error("58030", "No se puede abrir el archivo de reservas " + lockFile_.fileName() + ": " +
                                     (lockError_ != 0 ? QString::fromLocal8Bit(std::strerror(lockError_))
                                                      : lockFile_.errorString()));
        if (!lockByte(lock, F_WRLCK))
            return false;
        held_.insert(lock);
        return true;
    }

    void release(qint64 lock) override {
        held_.erase(held_.find(lock));
        if (!held_.contains(lock))
            lockByte(lock, F_UNLCK);
    }

    bool keepsAWriterWaiting() override {
        struct flock probe {
            .l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = WaitSign::byte, .l_len = 1, .l_pid = 0
        };
        return openLockFile() && fcntl(lockFile_.handle(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }

    void letWaitingWritersIn() override {
        const auto givingUp = std::chrono::steady_clock::now() + longestWaitForWriters;
        while (keepsAWriterWaiting() && std::chrono::steady_clock::now() < givingUp)
            std::this_thread::sleep_for(lookAgainForWriters);
        std::this_thread::sleep_for(theirNextWrite);
    }

    void introduce(const QString& who) override { name_ = who.toUtf8(); }
    /// One writer holds the whole file, whatever the table.
    QString holderOf(const QString& /*table*/) override { return turns_.writer(); }

private:
    /// How long a writer that waits sleeps at most before it looks again, however the holder ends.
    static constexpr std::chrono::milliseconds lookAgainAtLeast{1};
    /// A writer that has waited this long takes the next turn: the daemon, beside tills that sell flat out, gets the
    /// file at least this often, and so does every till.
    static constexpr std::chrono::milliseconds longestBeforeTurn{50};
    /// How long letWaitingWritersIn() waits at most for them to get in, so that a writer stuck in its wait cannot
    /// stop the one that lets it in.
    static constexpr std::chrono::milliseconds longestWaitForWriters{10};
    static constexpr std::chrono::microseconds lookAgainForWriters{250};
    /// A till's confirmation writes the file twice, its payment and then, after signing, the confirmation, a few
    /// milliseconds apart: letWaitingWritersIn() keeps out that long after their first write has got in.
    static constexpr std::chrono::milliseconds theirNextWrite{10};
    /// Sleeps until a writer's transaction ends, and looks again then, so that a till that met a batch of the daemon's
    /// gets in the moment that the batch commits. SQLite's own waiting backs off to a tenth of a second, and a till
    /// would then lose every turn to a busy daemon, whose batches also end early when they see somebody waiting. A
    /// writer that ends without saying so, a program killed or another one, is still noticed within a millisecond. One
    /// that has waited longestBeforeTurn takes the next turn (WritersTurns).
    static int waitForLock(void* driver, int attempts) {
        auto& self = *static_cast<SqliteDriver*>(driver);
        const auto now = std::chrono::steady_clock::now();
        if (attempts == 0) {
            self.waitingSince_ = now;
            // The ending to wait for is one after the attempt that follows: the one that failed came before it.
            self.endingSeen_ = self.turns_.ended();
            return 1;
        }
        const auto patience = self.waitingSince_ + std::chrono::milliseconds(lockPatienceMs) - now;
        if (patience <= std::chrono::steady_clock::duration::zero()) {
            self.turns_.endTurn(self.tag_);
            self.waitSign_.end();
            return 0;
        }
        if (now - self.waitingSince_ >= longestBeforeTurn)
            self.turns_.claimNextTurn(self.tag_);
        if (self.openLockFile())
            self.waitSign_.show();
        // While another's turn is next, SQLite is not let ask for the file: it might get it first.
        do {
            self.turns_.awaitAfter(self.endingSeen_, std::min<std::chrono::nanoseconds>(patience, lookAgainAtLeast));
            self.endingSeen_ = self.turns_.ended();
        } while (self.turns_.isOthersTurn(self.tag_) &&
                 std::chrono::steady_clock::now() < self.waitingSince_ + std::chrono::milliseconds(lockPatienceMs));
        return 1;
    }

    /// SQLite reads a last page that the file holds only in part as if the rest of it were zeros, so that a file cut
    /// short by part of a page reads its last rows as rows of nothing; one cut short by whole pages SQLite refuses
    /// itself, by the count of pages in its header. Where the file alone holds the shop, as it does once every program
    /// has closed it, its size must be its pages, whole. While the log holds pages, some of the file's may be the
    /// log's alone, and half a page that a power cut left at the file's end is one that the log writes again: the
    /// file is then taken as it is. Looked at inside a read, which keeps any checkpoint from writing the file
    /// meanwhile.
    void refuseAShortenedFile() {
        control("BEGIN");
        const auto ended =
            qScopeGuard([this] { sqlite3_exec(connection_.get(), "COMMIT", nullptr, nullptr, nullptr); });
        const qint64 pages = run("PRAGMA page_count").rows.at(0).at(0).number().toInt64();
        const qint64 pageSize = run("PRAGMA page_size").rows.at(0).at(0).number().toInt64();
        const sqlite3_filename file = sqlite3_db_filename(connection_.get(), "main");
        struct stat logFile {};
        if (::stat(sqlite3_filename_wal(file), &logFile) == 0 && logFile.st_size > 0)
            return;
        struct stat databaseFile {};
        if (::stat(file, &databaseFile) != 0)
            return; // renamed or removed since SQLite opened it, and no longer the file that it reads
        const qint64 size = databaseFile.st_size;
        const QString malformed = QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT));
        if (size < pages * pageSize)
            throw Error(QString::number(SQLITE_CORRUPT),
                        malformed + QString(": el archivo tiene %1 bytes, menos que sus %2 páginas de %3 bytes")
                                        .arg(size)
                                        .arg(pages)
                                        .arg(pageSize));
        if (size % pageSize != 0)
            throw Error(QString::number(SQLITE_CORRUPT),
                        malformed + QString(": el archivo tiene %1 bytes, que no son páginas enteras de %2 bytes")
                                        .arg(size)
                                        .arg(pageSize));
    }

    /// A writer that begins leaves the file to one whose turn is next, until it has had it.
    void keepOutForOthersTurn() {
        while (turns_.isOthersTurn(tag_)) {
            const std::uint32_t seen = turns_.ended();
            if (turns_.isOthersTurn(tag_))
                turns_.awaitAfter(seen, lookAgainAtLeast);
        }
    }

    bool openLockFile() {
        if (!lockFile_.isOpen()) {
            // Whoever may write it may keep every till from writing, and a link in its place would have the file that
            // it points to written through it.
            const int descriptor = ::open(QFile::encodeName(lockFile_.fileName()).constData(),
                                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
            lockError_ = descriptor < 0 ? errno : 0;
            if (descriptor < 0)
                return false;
            if (!lockFile_.open(descriptor, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
                ::close(descriptor);
                return false;
            }
        }
        turns_.map(lockFile_.handle());
        return true;
    }

    /// In the log, a commit at NORMAL is written but not synced, before any later commit's frames, and the sync of a
    /// commit at FULL, a till's, takes every frame before it to the disk: a power loss can take back only the last
    /// commits at NORMAL, and the file stays whole. SQLite takes the change only outside a transaction, and the
    /// connection is at FULL between transactions, for the writes outside any.
    void syncCommits(Durability durability) {
        if (durability == durability_)
            return;
        control(durability == Durability::Redoable ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
        durability_ = durability;
    }

    void control(const char* sql) {
        const int outcome = sqlite3_exec(connection_.get(), sql, nullptr, nullptr, nullptr);
        waitSign_.end();
        if (outcome != SQLITE_OK)
            fail(connection_.get());
    }

    /// A lock of this kind belongs to the open file and not to the process, so two connections of one program also
    /// keep each other out.
    bool lockByte(qint64 offset, short type) {
        struct flock request {
            .l_type = type, .l_whence = SEEK_SET, .l_start = offset, .l_len = 1, .l_pid = 0
        };
        return fcntl(lockFile_.handle(), F_OFD_SETLK, &request) == 0;
    }

    QByteArray filesBeneath_; ///< the name by which SQLite knows a test's file layer, or empty for its own
    Connection connection_{nullptr, sqlite3_close_v2};
    std::unique_ptr<Withholding> withholding_;    ///< what this connection may not read, if anything; before it closes
    Checkpointer checkpointer_;                   ///< stops before the connection closes
    Durability durability_ = Durability::Durable; ///< of the connection's commits at this moment
    QFile lockFile_;
    int lockError_ = 0; ///< why the lock file could not be opened
    WaitSign waitSign_{lockFile_};
    std::multiset<qint64> held_; ///< counted, as the servers count theirs
    WritersTurns turns_;
    const std::uint64_t tag_ = WritersTurns::tagOfNewConnection();
    QByteArray name_;                                    ///< as the connection introduced itself
    std::chrono::steady_clock::time_point waitingSince_; ///< of the wait for the file in progress
    std::uint32_t endingSeen_ = 0;                       ///< the count of endings before the last attempt
};

} // namespace

std::unique_ptr<Driver> openSqlite(const Source& source, Database::Opening opening) {
    try {
        return std::make_unique<SqliteDriver>(source.name, opening, source.files);
    } catch (const Error& error) {
        throw ConnectionError(error.number(),
                              "No se puede abrir el archivo que nombra la configuración datasource: " + error.text());
    }
}

} // namespace db
