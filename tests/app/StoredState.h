#pragma once

#include "platform/services/Paths.h"
#include "platform/services/SecureStore.h"
#include "platform/services/UserDefaults.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// What the application keeps, compared before and after a reply, and the code map's actions:
// shared by the suites about stored effects (tst_stored_effects, tst_failed_replies).
namespace StoredState {

// Everything the application keeps: each file of its data folder (settings, documents, caches)
// by its bytes, and the secure store's entries. The web pictures' cache is left out: it keeps
// whatever a screen happened to show.
using State = QMap<QString, QByteArray>;
inline State storedState(const QString& dataDir) {
    UserDefaults::standard().synchronize();
    State state;
    const QString pictures = QDir(dataDir).relativeFilePath(Paths::cachesPath() + "/WebImages");
    QDirIterator it(dataDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        const QString path = QDir(dataDir).relativeFilePath(file.fileName());
        if (!path.startsWith(pictures + '/') && file.open(QIODevice::ReadOnly))
            state.insert(path, file.readAll());
    }
    SecureStore secure;
    for (const char* name : {"password", "TPaccessToken", "handPwd"})
        state.insert(QStringLiteral("secure store: ") + name, secure.get(name).toUtf8());
    return state;
}

inline QStringList differences(const State& before, const State& after) {
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            out << it.key();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            out << it.key();
    return out;
}

// The actions of the code map's table (src/README.md), as they are named there: a name without
// its folder shares the folder of the name before it in the same cell.
inline QStringList actionTable() {
    QFile readme(QStringLiteral(LF_SOURCE_DIR "/src/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression name(QStringLiteral("`([A-Za-z/._]+\\.do)`"));
    QStringList out;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split('\n')) {
        if (!line.startsWith("| `"))
            continue;
        const QString cell = line.section('|', 1, 1);
        QString folder;
        for (auto it = name.globalMatch(cell); it.hasNext();) {
            QString action = it.next().captured(1);
            if (action.contains('/'))
                folder = action.section('/', 0, -2);
            else
                action = folder + '/' + action;
            out << action;
        }
    }
    return out;
}

// What the other actions' replies change: nothing stored, each for its reason.
inline const QMap<QString, const char*>& nothingStored() {
    static const QMap<QString, const char*> table{
        {"newsClassification/newsTwo_app.do",
         "the channel tree, stored by its first request's row"},
        {"newsClassification/newsList_app.do", "shown only"},
        {"newsClassification/newsRecommend_app.do", "shown only"},
        {"lunBoImages/lunBoImages_app.do", "shown only"},
        {"newsClassification/getNewDetail_app.do", "shown only"},
        {"newsClassification/newClickNum_app.do", "counts of the opener, which stays beneath"},
        {"favore/getFavoreNews_app.do", "shown only"},
        {"newsfeedback/feedback_applist.do", "shown only"},
        {"newsfeedback/getDing_app.do", "shown only"},
        {"messagecenter/getMessageSave_app.do", "kept by the server only"},
        {"newsClassification/newsTitleList_app.do", "its reply cache: the request layer's rule"},
        {"favore/getFavore_app.do", "shown only"},
        {"favore/deleteFavoreNews_app.do", "kept by the server only"},
        {"newsfeedback/modifyMsgStatusByJobNumber.do", "kept by the server only"},
        {"newsfeedback/modify.do.do", "kept by the server only"},
        {"feedback/feedbackList_app.do", "its reply cache: the request layer's rule"},
        {"feedback/save_app.do", "kept by the server only"},
        {"activity/getActity_app.do", "shown only"},
        {"activity/getActityContent_app.do", "shown only"},
        {"visit/getActivity_cheacked_count.do", "shown only"},
        {"visit/updateVisitCount.do", "kept by the server only"},
        {"activity/getSubject_app.do", "shown only"},
        {"activity/getSubjectok_app.do", "shown only"},
        {"prize/getDraw.do", "a won prize's event comes with the draw's own code, not acceptance"},
        {"limitLine/getLimitLineTitle_app.do", "shown only"},
        {"limitLine/limitLineNum_app.do", "shown only"},
        {"appManager/list_app.do", "shown only"},
        {"appManager/getDetail_app.do", "shown only"},
        {"lunBoImages/geturl_app.do", "the launch picture, shown only"},
        {"device/deviceToken_app.do", "the token is stored before it is sent"},
    };
    return table;
}

struct Failure {
    const char* name;
    QJsonObject script;
};

// The ways a reply fails. The answer waits, so that the state before it can be taken.
inline QList<Failure> failures() {
    return {{"refused", {{"body", R"({"status":"1","msg":"不行"})"}, {"delay_ms", 1500}}},
            {"error page",
             {{"http_status", 500},
              {"body", "<html>error</html>"},
              {"content_type", "text/html"},
              {"delay_ms", 1500}}},
            {"not json", {{"body", "not json"}, {"delay_ms", 1500}}},
            // Past a request time-out cut to 1.5 s.
            {"time-out", {{"body", R"({"status":"0"})"}, {"delay_ms", 4000}}}};
}

} // namespace StoredState
