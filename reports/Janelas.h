#pragma once
// The parameter windows of the reports menu, by the report's number.
class QDialog;

namespace relatorio {
// True when report `numero` has its window.
bool tem_janela(int numero);
// The report's window, created at first use and kept (null when it has none).
QDialog* janela(int numero);
} // namespace relatorio
