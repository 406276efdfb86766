/*
 * Finds the output to edit and puts questions to the user on behalf of the page's parts.
 */
#include "editors/OutputPageContext.h"

#include "model/DeviceData.h"
#include "model/OutputChannel.h"
#include "model/PresetImage.h"
#include "model/ScreenState.h"
#include "model/TextFields.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcPageContext, "quorix.outputpage")

} // namespace

OutputChannel* OutputPageContext::Output(int output) const
{
    if (!m_pData || output < 0 || output >= kOutputCount) {
        qCWarning(lcPageContext) << "no output" << output;
        return nullptr;
    }
    return m_pData->GetOutput(output);
}

OutputChannel* OutputPageContext::CurrentOutput() const
{
    // The :: reaches the free function that gives the index; without it the name would find this
    // member, which returns a channel.
    return Output(::CurrentOutput());
}

void OutputPageContext::SetModified() const
{
    MarkOutputModified(::CurrentOutput());
}

bool OutputPageContext::Ask(const QString& chinese, const QString& english, UINT defaultButton) const
{
    return Notice(chinese, english, MB_YESNO | defaultButton) == IDYES;
}
