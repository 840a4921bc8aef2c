wexo_add_bench(bench_admin_chart SOURCES bench_admin_chart.cpp DEPS wexo_ui)
