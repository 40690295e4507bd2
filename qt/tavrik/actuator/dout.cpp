#include "tavrik/actuator/dout.h"

#include "tavrik/actuator/actuator.h"

#include <QJSEngine>

DOut::DOut(DOutTypeEnum outputType, ActuatorEnums::ActuatorEnum id, const QString& name, const QString& logName,
           Actuator* owner)
    : m_name(name), m_logName(logName), m_id(id), m_outputType(outputType), m_owner(owner)
{
    // A member of Actuator without a parent object: JavaScript that receives
    // it from a method call (the model's data()) must never delete it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

void DOut::toggle()
{
    Q_EMIT m_owner->toggle(m_id);
}

QString DOut::toString() const
{
    QMutexLocker lock(&m_mutex);
    return QStringLiteral("DOut(name=%1, num=%2, state=%3, blocked=%4)")
        .arg(m_name, QString::number(m_num), QString::number(int(m_state)), QString::number(int(m_blocked)));
}
