#include "py/submodules.h"
#include "tavrik/chart/chart.h"

namespace py = pybind11;

// tavrik.chart
void initChartPyModule(py::module_& module)
{
    py::enum_<Chart::ChartEnum>(module, "ChartEnum")
        .value("Invalid", Chart::ChartInvalid)
        .value("Save", Chart::ChartSave)
        .value("Load", Chart::ChartLoad)
        .value("Delete", Chart::ChartDelete)
        .value("Rename", Chart::ChartRename)
        .value("Hand", Chart::ChartHand);
}
