wexo_add_bench(bench_admin_chart SOURCES bench_admin_chart.cpp DEPS wexo_ui)
wexo_add_bench(bench_admin_users SOURCES bench_admin_users.cpp DEPS wexo_ui)
