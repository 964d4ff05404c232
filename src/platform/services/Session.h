#pragma once
// The run context, made once at start-up and handed to every form.

#include "data/TeacherFolder.h"
#include "data/Variables.h"
#include "data/WorkAreas.h"
#include "platform/services/MessageService.h"
#include "platform/services/SystemSettings.h"

#include <memory>

namespace talvero {

enum class DateMode { Long, Short };

class Session {
public:
    Session(QString folder, SystemSettings settings, MessageService& messages)
        : m_folder(std::move(folder)), m_settings(std::move(settings)), m_messages(&messages)
    {
    }

    TeacherFolder& folder() { return m_folder; }
    Variables& vars() { return m_vars; }
    WorkAreas& areas() { return m_areas; }
    MessageService& messages() { return *m_messages; }
    const SystemSettings& settings() const { return m_settings; }
    SystemSettings& settings() { return m_settings; }

    DateMode dateMode() const { return m_dateMode; }
    void setDateMode(DateMode m) { m_dateMode = m; }
    // Date text in the current mode (the program's Spanish long or short form).
    QString formatDate(const QDate& d) const;
    // The date in the current mode, a blank and the time (HH:mm:ss).
    QString formatDateTime(const QDateTime& t) const;

private:
    TeacherFolder m_folder;
    SystemSettings m_settings;
    MessageService* m_messages;
    Variables m_vars;
    WorkAreas m_areas;
    DateMode m_dateMode = DateMode::Long;
};

}  // namespace talvero
