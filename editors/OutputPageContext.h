#pragma once
// What the parts of the output page share: the model they edit, the host
// they report to, the graph's selection and the record of shown values. The
// page shell owns it and binds it; each part (band editor, crossover editor,
// EQ buttons) holds a reference. User-interface thread only; nothing here
// takes a lock (the model's setters lock themselves).
#include "editors/ShownValues.h"
#include "platform/WinTypes.h"

class DeviceData;
class GraphSelection;
class IOutputPageHost;
class OutputChannel;
class QString;

class OutputPageContext {
public:
    void SetData(DeviceData* data) { m_pData = data; }
    DeviceData* Data() const { return m_pData; }
    void SetHost(IOutputPageHost* host) { m_pHost = host; }
    // Null while the view has set none: a part then does nothing where it
    // would call it.
    IOutputPageHost* Host() const { return m_pHost; }
    void SetGraph(GraphSelection& graph) { m_pGraph = &graph; }
    GraphSelection& Graph() const { return *m_pGraph; }
    ShownValues& Shown() { return m_shown; }
    const ShownValues& Shown() const { return m_shown; }

    // Output 0..7 of the model, or null (logged) without a model or for
    // another index.
    OutputChannel* Output(int output) const;
    // The output the page edits (CurrentOutput()).
    OutputChannel* CurrentOutput() const;
    // The current output counts as modified.
    void SetModified() const;
    // A yes-or-no question in the user's language; true for Yes. A question
    // whose Yes cannot be undone passes MB_DEFBUTTON2, so that Enter says No.
    bool Ask(const QString& chinese, const QString& english, UINT defaultButton = MB_DEFBUTTON1) const;

private:
    DeviceData* m_pData = nullptr;
    IOutputPageHost* m_pHost = nullptr;
    GraphSelection* m_pGraph = nullptr;
    ShownValues m_shown;
};
