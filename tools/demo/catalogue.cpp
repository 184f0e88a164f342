/*
 * Builds the goods of a demo shop: measures, families, subfamilies, products with prices and stock
 * limits, a shirt master with its weight map, vehicle parts and a wholesale list. addCatalogue is
 * the way in; it sets up measures and families, then runs the helpers, which share only the shop.
 * Each helper that creates products numbers them in a range of its own: weighed goods from 101,
 * containers from 901, packaged goods from 1001, appliances from 5001, parts from 5101 and shirts
 * from 6001. The wholesale list reopens the shirts, so it has to come after them.
 */
#include "ground/core/check_digit.hpp"
#include "ground/core/text.hpp"
#include "schema/code_tables.hpp"
#include "schema/maps.hpp"
#include "schema/models.hpp"
#include "tools/demo/demo.hpp"

#include <map>

namespace demo {
namespace {

// These values are stored as the family codes, Drinks being generalFamily + 1 and so on. A new
// family therefore goes after Household, as one put in the middle would renumber those behind it.
// Groceries is the general family itself, so addCatalogue names the others but not this one.
enum Family { Groceries = seed::generalFamily, Drinks, Fresh, Cleaning, Toiletries, Household, Containers = 90 };
// Kilogram is 2. addCodeTables puts measures 0 and 3 into the same table, so new values here must
// stay clear of those.
enum Measure { Unit = 1, Kilogram };

// The price includes VAT and is a whole number in the currency of the list it goes to: pesos,
// except in addAppliances, where it is dollars.
struct Article {
    const char* name;
    const char* size;
    int price; ///< on the shelf, of the cheapest brand
    // In percent. A row that gives no rate gets 22; rice gives 10 and milk 0.
    int vat = 22;
};

/// A subfamily. It carries each of its articles in each of its brands.
struct Shelf {
    int family;
    const char* name;
    // Cheapest first, as addPackagedGoods raises the price with the position. Empty for weighed
    // goods: addPackagedGoods would create nothing from such a shelf, while addWeighedGoods does
    // not read the brands.
    std::vector<const char*> brands;
    std::vector<Article> articles;
};

// clang-format off
std::vector<Shelf> packagedGoods() {
    // A product's code follows from its place in these lists. They give 221 products, 1001 to
    // 1221, so an article or brand put in the middle shifts the codes and barcodes of all the
    // products after it.
    return {
        {Groceries, "YERBA, CAFÉ Y TÉ", {"EL TERO", "DOÑA CLARA", "SERRANÍA"},
         {{"YERBA", "1KG", 189, 10}, {"YERBA", "500G", 105, 10}, {"YERBA COMPUESTA", "1KG", 215, 10},
          {"CAFÉ MOLIDO", "250G", 245, 10}, {"CAFÉ SOLUBLE", "100G", 230, 10}, {"TÉ NEGRO", "20 SOBRES", 62, 10}}},
        {Groceries, "ARROZ, HARINAS Y PASTAS", {"MOLINO VIEJO", "LA ESPIGA", "CEBOLLATÍ"},
         {{"ARROZ BLANCO", "1KG", 58, 10}, {"ARROZ PARBOILED", "1KG", 66, 10}, {"HARINA 0000", "1KG", 52, 10},
          {"POLENTA", "450G", 39, 10}, {"TALLARINES", "500G", 55, 10}, {"MOÑITAS", "500G", 57, 10},
          {"PAN RALLADO", "500G", 68}, {"AVENA LAMINADA", "400G", 74}}},
        {Groceries, "ACEITES Y CONDIMENTOS", {"GIRASOLES", "DON FERMÍN", "LA CUCHILLA"},
         {{"ACEITE DE GIRASOL", "900ML", 98, 10}, {"ACEITE DE OLIVA", "500ML", 365, 10}, {"SAL FINA", "500G", 42, 10},
          {"VINAGRE DE VINO", "500ML", 64}, {"MAYONESA", "500G", 118}, {"ORÉGANO", "25G", 36}}},
        {Groceries, "CONSERVAS", {"LA HUERTA", "CABO AZUL", "DON FERMÍN"},
         {{"PULPA DE TOMATE", "1L", 69}, {"ARVEJAS", "300G", 38}, {"CHOCLO EN GRANO", "300G", 54},
          {"ATÚN AL NATURAL", "170G", 89}, {"DURAZNOS EN ALMÍBAR", "820G", 139}, {"LENTEJAS", "400G", 72}}},
        {Groceries, "DULCES Y GALLETAS", {"DOÑA CLARA", "LA ABUELA", "TRES LUNAS"},
         {{"DULCE DE LECHE", "500G", 135}, {"DULCE DE MEMBRILLO", "400G", 82}, {"AZÚCAR", "1KG", 59, 10},
          {"ALFAJOR DE CHOCOLATE", "60G", 38}, {"GALLETAS MARÍA", "200G", 48}, {"GALLETAS AL AGUA", "130G", 41},
          {"MERMELADA DE HIGO", "450G", 112}, {"CHOCOLATE CON LECHE", "100G", 96}}},
        {Drinks, "AGUAS Y REFRESCOS", {"CERRO CLARO", "BURBUJA", "ARAPEY"},
         {{"AGUA SIN GAS", "2L", 56}, {"AGUA CON GAS", "1,5L", 52}, {"REFRESCO COLA", "1,5L", 105},
          {"REFRESCO DE POMELO", "1,5L", 99}, {"AGUA TÓNICA", "1L", 88}, {"JUGO DE NARANJA", "1L", 115}}},
        {Drinks, "VINOS Y CERVEZAS", {"LOS CEIBOS", "PASO HONDO", "VIEJO PUERTO"},
         {{"VINO TANNAT", "750ML", 290}, {"VINO ROSADO", "1L", 145}, {"MEDIO Y MEDIO", "750ML", 260},
          {"CERVEZA RUBIA", "1L", 155}, {"CERVEZA NEGRA", "473ML", 92}, {"GRAPPAMIEL", "1L", 340}}},
        {Fresh, "LÁCTEOS", {"EL TAMBO", "LA PRADERA", "COLONIA SUR"},
         {{"LECHE ENTERA", "1L", 45, 0}, {"LECHE DESCREMADA", "1L", 47, 0}, {"YOGUR DE FRUTILLA", "1L", 98},
          {"MANTECA", "200G", 122}, {"CREMA DOBLE", "250ML", 104}, {"QUESO RALLADO", "80G", 86}}},
        {Fresh, "PANADERÍA", {"LA ESPIGA", "HORNO DE BARRO"},
         {{"PAN DE MOLDE", "550G", 128}, {"PAN INTEGRAL", "500G", 142}, {"PAN DE VIENA", "X8", 95},
          {"TAPAS DE EMPANADA", "X12", 78}, {"GALLETA DE CAMPAÑA", "500G", 84, 10}}},
        {Cleaning, "LIMPIEZA DEL HOGAR", {"BRILLASOL", "PAMPERO", "ESPUMITA"},
         {{"DETERGENTE", "750ML", 79}, {"HIPOCLORITO", "2L", 88}, {"JABÓN EN POLVO", "800G", 149},
          {"JABÓN EN BARRA", "200G", 44, 10}, {"SUAVIZANTE", "900ML", 112}, {"LIMPIADOR DE PISOS", "900ML", 94},
          {"BOLSAS DE RESIDUOS", "X20", 67}, {"ROLLO DE COCINA", "X3", 89}}},
        {Toiletries, "CUIDADO PERSONAL", {"BRISA MARINA", "MARCELA", "ALBA"},
         {{"CHAMPÚ", "400ML", 175}, {"ACONDICIONADOR", "400ML", 179}, {"JABÓN DE TOCADOR", "90G", 39},
          {"PASTA DENTAL", "90G", 92}, {"DESODORANTE", "150ML", 168}, {"PAPEL HIGIÉNICO", "X4", 85},
          {"PROTECTOR SOLAR", "200ML", 590}}},
        {Household, "BAZAR", {"EL FOGÓN", "CIMARRÓN"},
         {{"TERMO DE ACERO", "1L", 1290}, {"MATE DE CALABAZA", "", 480}, {"BOMBILLA DE ALPACA", "", 650},
          {"SARTÉN", "24CM", 890}, {"CARBÓN", "4KG", 210}}},
    };
}

// The two shelves give codes 101 to 114, in this order.
std::vector<Shelf> weighedGoods() {
    return {
        {Fresh, "FRUTAS Y VERDURAS", {},
         {{"MANZANA ROJA", "KG", 95, 10}, {"BANANA", "KG", 89, 10}, {"NARANJA", "KG", 55, 10}, {"PAPA", "KG", 62, 10},
          {"BONIATO", "KG", 69, 10}, {"CEBOLLA", "KG", 58, 10}, {"TOMATE", "KG", 125, 10}, {"ZAPALLO", "KG", 49, 10}}},
        {Fresh, "CARNES Y FIAMBRES", {},
         {{"ASADO DE TIRA", "KG", 389, 10}, {"CARNE PICADA", "KG", 345, 10}, {"POLLO ENTERO", "KG", 179, 10},
          {"CHORIZO", "KG", 420}, {"JAMÓN COCIDO", "KG", 590}, {"QUESO COLONIA", "KG", 540}}},
    };
}
// clang-format on

/// Uruguay's prefix, a maker and the product.
QString ean13(int maker, qint64 product) {
    // Twelve digits, then the check digit: maker 0 and product 1001 give 773 9900 01001 and the
    // check digit 9, so 7739900010019. The maker must stay within 0 to 99 and the product within
    // 99999, or the result is longer than 13 digits. The maker is just a brand's rank on its
    // shelf, so unrelated brands share one; it is the product's code that keeps the barcodes
    // apart.
    const QString digits = "773" + text::zeroPadded(9900 + maker, 4) + text::zeroPadded(product, 5);
    return digits + QString::number(gs1CheckDigit(digits));
}

int addSubfamily(const seed::Shop& shop, int family, const QString& name, Measure measure = Unit) {
    // One past the highest code in the family, read afresh at each call, so the order of the calls
    // decides the numbers.
    const int code = shop.db().from(SUBFAM).key(family).value(db::max(SUBFAM.SFamCod)) + 1;
    shop.subfamily(family, code, name).set(SUBFAM.Cod_medida, measure);
    return code;
}

/// A shelf's subfamily gives a new product the rate of most of its articles; the others carry their own.
int addSubfamily(const seed::Shop& shop, const Shelf& shelf, Measure measure = Unit) {
    std::map<int, int> articlesAtRate;
    for (const Article& article : shelf.articles)
        ++articlesAtRate[article.vat];
    // The map runs from the lowest rate and max_element gives the first of equals, so a tie goes
    // to the lower rate: ACEITES Y CONDIMENTOS has three articles at 10 and three at 22, and its
    // subfamily gets 10. A shelf needs at least one article, since an empty map has no element to
    // read.
    const int usualRate = std::ranges::max_element(articlesAtRate, {}, &std::pair<const int, int>::second)->first;
    const int code = addSubfamily(shop, shelf.family, shelf.name, measure);
    // Opened again without a name, as the call above has already created it.
    shop.subfamily(shelf.family, code).set(SUBFAM.ProdIva, shop.vatCode(usualRate));
    return code;
}

/// What a shop keeps of an article between deliveries, in its own units.
void keepsInStock(seed::ProductBuilder& product, Decimal least, Decimal most) {
    // The limits are not compared with each other, so callers must give the smaller first. Their
    // unit is the subfamily's measure: 12 and 120 are packs for packaged goods, 10 and 80 are
    // kilograms for weighed ones.
    product.set({{PRODUC.Stkmin_pro, least}, {PRODUC.Stkmax_pro, most}});
}

void addPackagedGoods(const seed::Shop& shop) {
    constexpr Decimal brandPremium = 0.08_dec;
    qint64 code = 1000;
    for (const Shelf& shelf : packagedGoods()) {
        const int subfamily = addSubfamily(shop, shelf);
        for (const Article& article : shelf.articles) {
            // Starts again for each article. It serves twice: as the maker in the barcode and as
            // the number of premiums on the price.
            int rank = 0;
            for (const char* brand : shelf.brands) {
                ++code;
                // Reads article, brand, size, so that code 1001 is YERBA EL TERO 1KG.
                seed::ProductBuilder product =
                    shop.product(code, QStringList{article.name, brand, article.size}.join(' '));
                // The premium is a share of the article's base price and does not compound. At 189
                // the first brand costs 189, the second 204.12 and the third 219.24, before
                // rounding.
                product.barcode(ean13(rank, code))
                    .in(shelf.family, subfamily)
                    .vat(article.vat)
                    .priceWithVat((article.price * (1 + rank * brandPremium)).rounded())
                    .promotable();
                keepsInStock(product, 12, 120);
                ++rank;
            }
        }
    }
}

/// Typed by their short code, or scanned from the scale's label, which carries either the weight or the price.
void addWeighedGoods(const seed::Shop& shop) {
    shop.barcodeTemplate("20&&&&&##.###?");
    shop.barcodeTemplate("68&&&&&$$$$$?");
    shop.barcodeTemplate("*90&&&&&&@@@@@@@");
    qint64 code = 100;
    for (const Shelf& shelf : weighedGoods()) {
        const int subfamily = addSubfamily(shop, shelf, Kilogram);
        for (const Article& article : shelf.articles) {
            seed::ProductBuilder product = shop.product(++code, QStringList{article.name, article.size}.join(' '));
            // The price is for a kilogram, as the subfamily's measure has it. There is no
            // barcode() call, unlike for packaged goods: scanned labels go through the templates
            // above, and what is typed is the code, 101 for MANZANA ROJA.
            product.in(shelf.family, subfamily).vat(article.vat).priceWithVat(article.price);
            keepsInStock(product, 10, 80);
        }
    }
}

/// Priced in dollars only: the peso list falls back on the dollar list for them.
void addAppliances(const seed::Shop& shop) {
    shop.priceList(seed::pesoList).fallsBackOn(seed::dollarList);
    const int subfamily = addSubfamily(shop, Household, "ELECTRODOMÉSTICOS");
    qint64 code = 5000;
    for (const Article& article : {Article{"JARRA ELÉCTRICA", "1,7L", 25}, Article{"VENTILADOR DE PIE", "40CM", 49},
                                   Article{"MICROONDAS", "20L", 119}, Article{"CALEFÓN", "60L", 239},
                                   Article{"HELADERA", "340L", 649}, Article{"TELEVISOR", "65\"", 990}}) {
        ++code;
        seed::ProductBuilder product = shop.product(code, QStringList{article.name, "VOLTIA", article.size}.join(' '));
        // inList comes before priceWithVat so that the amount goes to the dollar list: the JARRA
        // ELÉCTRICA, code 5001, is 25 dollars and gets no peso price here.
        product.barcode(ean13(0, code)).in(Household, subfamily).inList(seed::dollarList).priceWithVat(article.price);
        keepsInStock(product, 1, 6);
    }
}

void addContainers(const seed::Shop& shop) {
    // The preference and the products below take the family from the same enum value, so they
    // cannot drift apart.
    shop.salesPreferences().set(PREFVE.PrefEnvFam, Containers);
    const int subfamily = addSubfamily(shop, Containers, "RETORNABLES");
    qint64 code = 900;
    for (const Article& article : {Article{"ENVASE DE CERVEZA", "1L", 20}, Article{"ENVASE DE REFRESCO", "2L", 25},
                                   Article{"BIDÓN", "20L", 250}}) {
        seed::ProductBuilder product = shop.product(++code, QStringList{article.name, article.size}.join(' '));
        product.in(Containers, subfamily).priceWithVat(article.price);
        keepsInStock(product, 50, 500);
    }
}

/// Subfamilies that have no products yet, so that each switch and type of the families form has one that uses it.
void addSubfamiliesOfEverySort(const seed::Shop& shop) {
    // Box and Bakery repeat codes from addCodeTables: 1 is CAJA in EMPAQU and PANADERÍA in SECCIO,
    // and ELABOR has a row 1 too. Renumbering there means changing these.
    enum Packing { Box = 1 };
    enum Section { Bakery = 1 };
    constexpr int onWhoseAccount = 1003;
    shop.family(Household).set(FAMILI.FamiPct, 2.5_dec);
    // The inner call creates the subfamily and returns its new code; the outer one opens it again
    // to set the switches. The two below work the same way.
    shop.subfamily(Fresh, addSubfamily(shop, Fresh, "ELABORACIÓN PROPIA"))
        .set({{SUBFAM.PdxActua, true}, {SUBFAM.ComActua, false}, {SUBFAM.ElabCod, Bakery}, {SUBFAM.SFamTipo, "SP"}});
    shop.subfamily(Household, addSubfamily(shop, Household, "ELECTRÓNICA CON SERIE"))
        .set({{SUBFAM.LoteActua, true},
              {SUBFAM.PiezActua, "S"},
              {SUBFAM.ORDCActua, true},
              {SUBFAM.PPRCActua, true},
              {SUBFAM.EmpaCod, Box},
              {SUBFAM.SFamReinE, 3.5_dec},
              {SUBFAM.SFamTipo, "BC"}});
    shop.subfamily(Household, addSubfamily(shop, Household, "RECARGAS DE TERCEROS"))
        .onAccountOf(onWhoseAccount)
        .set({{SUBFAM.StkActua, false}, {SUBFAM.CstActua, false}, {SUBFAM.SFamPrior, "A"}, {SUBFAM.SFamTipo, "CT"}});
}

/// A master of shirts in three sizes and two colours, whose weights follow a map by size.
void addApparel(const seed::Shop& shop) {
    // The master's code. MASTSF ties it to the subfamily and ProdMastCo ties each shirt to it.
    constexpr qint64 shirts = 77;
    // The map code that addCodeTables leaves free between its own 1 and 3.
    constexpr int bySize = 2;
    // Row 2 of GRUPOS, MARCA PROPIA.
    constexpr int ownBrand = 2;
    const int subfamily = addSubfamily(shop, Household, "INDUMENTARIA");
    shop.subfamily(Household, subfamily).keepsStock().set(SUBFAM.LoteActua, true);
    shop.put(MASTER, {{MASTER.MastCod, shirts},
                      {MASTER.MastDes, "REMERA"},
                      {MASTER.Cod_famili, Household},
                      {MASTER.ProdGrupCo, ownBrand},
                      {MASTER.MastApElab, "S"},
                      {MASTER.MastApTall, "S"},
                      {MASTER.MastApVari, "N"},
                      {MASTER.MastApColo, "S"},
                      {MASTER.MastApOrig, "N"},
                      {MASTER.MastApPart, "S"},
                      {MASTER.MastApFact, "N"}});
    shop.put(MASTSF, {{MASTSF.MastCod, shirts}, {MASTSF.SFamCod, subfamily}});
    shop.put(MAPA, {{MAPA.MapaCod, bySize}, {MAPA.MapaDes, "REMERAS POR TALLE"}, {MAPA.MapaTipo, MapKind::Scale}});
    // Size codes, which are S, M and L in TALLES, with their percentage of the middle size's
    // weight. The same array feeds the map's rows and the products' weights, so the two agree.
    const std::array sizes{std::pair{1, 90}, std::pair{2, 100}, std::pair{3, 115}};
    for (const auto& [size, percent] : sizes)
        shop.put(MAPTAL, {{MAPTAL.MapaCod, bySize}, {MAPTAL.TalleNro1, size}, {MAPTAL.TallePct, percent}});

    qint64 code = 6000;
    // Colours 1 and 2 are BLANCO and NEGRO in COLOR. With colour as the outer loop, the white
    // shirts get 6001 to 6003 and the black ones 6004 to 6006, the six codes that addWholesaleList
    // counts on.
    for (const auto& [colour, name] : {std::pair{1, "BLANCA"}, std::pair{2, "NEGRA"}}) {
        for (const auto& [size, percent] : sizes) {
            ++code;
            // In kilograms, with five decimal places: 180 * 90 is 16200, so size 1 weighs 0.162,
            // and the others 0.18 and 0.207. The product is a whole number, so nothing is rounded.
            const Decimal weight = Decimal::scaled(180 * percent, 5); // 180 g for the middle size
            shop.product(code, QString("REMERA ALGODÓN %1 T%2").arg(name).arg(size))
                .barcode(ean13(0, code))
                .in(Household, subfamily)
                .priceWithVat(390)
                .set({{PRODUC.ProdMastCo, shirts},
                      {PRODUC.ProdGrupCo, ownBrand},
                      {PRODUC.TalleNro, size},
                      {PRODUC.ColrCod, colour},
                      {PRODUC.OrigNro, 1},
                      {PRODUC.PartiCod, 12},
                      {PRODUC.PesoMapa, bySize},
                      {PRODUC.ProdPeso, weight},
                      {PRODUC.ProdVol, Decimal::scaled(15, 4)},
                      {PRODUC.ProdMargen, Decimal(35)},
                      {PRODUC.Stkmin_pro, Decimal(5)},
                      {PRODUC.ProdStkMed, Decimal(8)},
                      {PRODUC.Stkmax_pro, Decimal(40)},
                      {PRODUC.ProdTR, 15},
                      {PRODUC.ProdDetAbr, QString("REM %1 T%2").arg(QString(name).left(3)).arg(size)},
                      {PRODUC.ProdComent,
                       QString("Algodón peinado 24/1, cuello redondo. Lavar con agua fría y secar a la "
                               "sombra.\nSe repone por cajas de 12 del mismo talle.")}});
        }
    }
}

/// Parts for the motorbikes and vans of the code tables' models, with the makers' own codes for them.
void addVehicleParts(const seed::Shop& shop) {
    const int subfamily = addSubfamily(shop, Household, "REPUESTOS");
    struct Part {
        qint64 code;
        const char* name;
        Decimal price;
        // Model and year. Each pair used below is also a row that addCodeTables puts into ANIOS,
        // such as P125 with 2022; keep the two in step.
        std::vector<std::pair<const char*, int>> fits;
        // The maker's code and its description. A part can have several, each becoming a row of
        // CODFAB.
        std::vector<std::pair<const char*, const char*>> factoryCodes;
    };
    const std::array parts{
        Part{5101, "ACEITE MOTOR 2T 1L", 420, {{"P125", 2022}}, {{"PMP-2T-1000", "ACEITE SEMISINTÉTICO 2T"}}},
        Part{5102,
             "FILTRO DE AIRE",
             310,
             {{"P125", 2024}, {"TCARGO", 2021}},
             {{"PMP-FA-125", "FILTRO ESPUMA"}, {"TR-88140", "FILTRO PAPEL CARGO"}}},
    };
    for (const Part& part : parts) {
        seed::ProductBuilder product = shop.product(part.code, part.name);
        product.barcode(ean13(0, part.code)).in(Household, subfamily).priceWithVat(part.price);
        keepsInStock(product, 2, 20);
        for (const auto& [model, year] : part.fits)
            shop.put(PROMOD, {{PROMOD.Cod_prod, part.code}, {PROMOD.Cod_modelo, model}, {PROMOD.ModeAnio, year}});
        for (const auto& [code, description] : part.factoryCodes)
            shop.put(CODFAB, {{CODFAB.Cod_prod, part.code},
                              {CODFAB.Cod_fabric, code},
                              {CODFAB.Des_fabric, description},
                              {CODFAB.Fecha_fabr, shop.today().addYears(-2)}});
    }
}

/// The shirts also sell by the dozen to shops, with a new price announced for next month.
void addWholesaleList(const seed::Shop& shop) {
    constexpr int wholesale = 3;
    shop.priceList(wholesale, "MAYORISTA");
    // Opens the shirts again by code, without a name, so addApparel must have run. Each gets 250
    // from 400 days ago, 265 after it, and 280 from 30 days ahead. Both dates count from the
    // shop's today, so the last price is still to come on whatever day the shop is filled.
    for (qint64 code = 6001; code <= 6006; ++code)
        shop.product(code)
            .inList(wholesale)
            .priceFrom(shop.today().addDays(-400), 250)
            .price(265)
            .priceFrom(shop.today().addDays(30), 280);
}

} // namespace

void addCatalogue(const seed::Shop& shop) {
    shop.put(MEDIDA, {{MEDIDA.Cod_medida, Unit}, {MEDIDA.Des_medida, "UNIDAD"}});
    shop.put(MEDIDA, {{MEDIDA.Cod_medida, Kilogram}, {MEDIDA.Des_medida, "KG"}});
    shop.subfamily(seed::generalFamily, seed::generalSubfamily).set(SUBFAM.Cod_medida, Unit);
    // Named before the helpers run, as those add subfamilies to these families and one sets a
    // percentage on Household.
    shop.family(Drinks, "BEBIDAS");
    shop.family(Fresh, "FRESCOS");
    shop.family(Cleaning, "LIMPIEZA");
    shop.family(Toiletries, "PERFUMERÍA");
    shop.family(Household, "HOGAR");
    shop.family(Containers, "ENVASES");

    // Household gains subfamilies from several of these calls, numbered as they come: BAZAR,
    // ELECTRODOMÉSTICOS, ELECTRÓNICA CON SERIE, RECARGAS DE TERCEROS, INDUMENTARIA, REPUESTOS.
    // Changing the order of the calls changes those codes.
    addPackagedGoods(shop);
    addWeighedGoods(shop);
    addAppliances(shop);
    addContainers(shop);
    addSubfamiliesOfEverySort(shop);
    addApparel(shop);
    addWholesaleList(shop);
    addVehicleParts(shop);
    shop.roundsToPesos();
    shop.takesCollections();
}

} // namespace demo
